// Setup mode's own loading stopped by its parameters file, which only its run reads after
// the launcher's (the launcher stops first when it reads the same file). Unreadable hives
// would be reported on stderr at the first registry access, and a dialog would fail
// loudly on a script that does not parse: nothing is said.
#include <gtest/gtest.h>
#include <pthread.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/com.h"
#include "setup/end_of_extraction_dialog.h"
#include "setup/setup_mode.h"
#include "setup/setup_settings.h"
#include "tests/support/temporary_folder.h"
#include "tests/support/test_desktop.h"
#include "tests/support/test_environment.h"
#include "tests/ui/built_resources.h"
#include "ui/module_handles.h"

namespace {

// The program starts the book's opener through a fork of its own, so a fork handler runs
// in the program at the very moment of opening, whenever the opener itself gets to run.
const std::string* shortcutWatchedAtFork = nullptr;
std::vector<bool> shortcutPresentAtFork;

void NoteShortcutAtFork() {
    if (shortcutWatchedAtFork != nullptr) {
        shortcutPresentAtFork.push_back(std::filesystem::exists(*shortcutWatchedAtFork));
    }
}

TEST(SetupModeLoading, StoppedByTheParametersFileTouchesNothing) {
    TemporaryFolder registry;
    WriteTextFile(registry.File("HKEY_CURRENT_USER.reg"), "not a hive\n");
    WriteTextFile(registry.File("HKEY_CLASSES_ROOT.reg"), "not a hive\n");
    SetTestVariable("WEBBOOK_REGISTRY_DIR", registry.path().string());
    // A dialog would fail on it, and say so, rather than wait for a terminal.
    SetTestVariable("WEBBOOK_DIALOGS", "not a script");
    TemporaryFolder install;
    const std::string parameters = install.File("p.ini");
    WriteTextFile(parameters, "[parameters]\r\nreaderJSpath=not_found_error\r\n");
    const std::string commandLine = "-autorunbookid LIVRE42 -installdirectory \"" +
                                    install.path().string() +
                                    "\" -readerJSpath lecteur.js -importtoliradofilename "
                                    "import.txt -targetfilepath livre.html -parametersfilepath \"" +
                                    parameters + "\"";

    testing::internal::CaptureStderr();
    SetupMode mode;
    EXPECT_EQ(mode.Run(commandLine.c_str()), 1);
    const std::string said = testing::internal::GetCapturedStderr();
    ClearTestVariable("WEBBOOK_REGISTRY_DIR");
    ClearTestVariable("WEBBOOK_DIALOGS");

    EXPECT_EQ(said, "") << "no registry access, and no dialog tried";
    EXPECT_FALSE(std::filesystem::exists(install.File("lecteur.js")));
    EXPECT_FALSE(std::filesystem::exists(install.File("import.txt")));
}

// Finish makes the desktop shortcut first, so the application that opens the book finds it.
TEST(EndOfExtractionFinish, MakesTheDesktopShortcutBeforeOpeningTheBook) {
    static const int registered = pthread_atfork(NoteShortcutAtFork, nullptr, nullptr);
    ASSERT_EQ(registered, 0);
    TestDesktop desktop({"Mon livre"});
    TemporaryFolder install;
    ResourceModule = BuiltProgramModule();
    ResetSetupSettings();
    SetupSettings.TargetFilePath.Assign(install.File("livre.html").c_str());
    SetupSettings.DesktopShortcutName.Assign("Mon livre");
    SetTestVariable("WEBBOOK_DIALOGS", "click 1");
    SetTestVariable("WEBBOOK_OPEN_COMMAND", "/bin/true");
    const std::string shortcut = desktop.Shortcut("Mon livre");
    shortcutPresentAtFork.clear();
    platform::InitializeCom();  // as the entry point does before any mode runs

    shortcutWatchedAtFork = &shortcut;
    EXPECT_EQ(ShowEndOfExtractionDialog(), 1);
    shortcutWatchedAtFork = nullptr;

    platform::UninitializeCom();
    ClearTestVariable("WEBBOOK_DIALOGS");
    ClearTestVariable("WEBBOOK_OPEN_COMMAND");
    EXPECT_EQ(shortcutPresentAtFork, std::vector<bool>{true}) << "one opening, after the shortcut";
}

}  // namespace
