// Names that Windows reads as devices ("con.txt", "aux.livre"), given as the open
// shortcut's name, typed as the desktop shortcut's, or as the reader script's and the
// import marker's: the setup run gives up that one step at once and does every other.
// The same rule on both platforms, so a book behaves alike everywhere.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/code_page_text.h"
#include "tests/support/dialog_run.h"
#include "tests/support/program_runner.h"
#include "tests/support/program_registry.h"
#include "tests/support/recording_opener.h"
#include "tests/support/temporary_folder.h"
#include "tests/support/test_desktop.h"

namespace {

const std::string kTargetName = std::string("livre") + RecordingOpener::kRecordedExtension;

struct DeviceNameCase {
    const char* label;
    const char* openShortcutName;
    const char* readerScriptName;
    const char* markerName;
    const char* script;
    std::vector<std::string> installed;     // besides the book's start file
    std::vector<std::string> onTheDesktop;  // the desktop shortcuts' names
};

TEST(SetupRunWithDeviceNames, GivesUpThatStepAtOnceAndDoesTheOthers) {
    const DeviceNameCase cases[] = {
        {"open shortcut con.txt",
         "con.txt",
         "lecteur.js",
         "import.7xe",
         "click 1",
         {"import.7xe", "lecteur.js"},
         {"Mon livre"}},
        {"open shortcut aux.livre",
         "aux.livre",
         "lecteur.js",
         "import.7xe",
         "click 1",
         {"import.7xe", "lecteur.js"},
         {"Mon livre"}},
        {"desktop name aux.livre typed",
         "Ouvrir",
         "lecteur.js",
         "import.7xe",
         "text 1005 \"aux.livre\"; click 1",
         {"Ouvrir.lnk", "import.7xe", "lecteur.js"},
         {}},
        {"desktop name con.txt typed",
         "Ouvrir",
         "lecteur.js",
         "import.7xe",
         "text 1005 \"con.txt\"; click 1",
         {"Ouvrir.lnk", "import.7xe", "lecteur.js"},
         {}},
        {"reader script and marker",
         "Ouvrir",
         "con.txt",
         "aux.livre",
         "click 1",
         {"Ouvrir.lnk"},
         {"Mon livre"}},
    };
    for (const DeviceNameCase& row : cases) {
        SCOPED_TRACE(row.label);
        ProgramRegistry registry;
        TestDesktop desktop({"Mon livre", "aux.livre", "con.txt"});
        RecordingOpener opener;
        TemporaryFolder install;
        WriteTextFile(install.File(kTargetName), "<html></html>\n");

        const auto start = std::chrono::steady_clock::now();
        const DialogRun run = RunProgramWithDialog(
            {"-mode", "2", "-installdirectory", install.path().string(), "-targetfilepath",
             kTargetName, "-openshortcutname", row.openShortcutName, "-readerJSpath",
             row.readerScriptName, "-importtoliradofilename", row.markerName,
             "-desktopshortcutname", "Mon livre"},
            row.script);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
        EXPECT_EQ(run.exitCode, 1);
        ASSERT_FALSE(run.snapshots.empty()) << run.errors;

        std::vector<std::string> installed = row.installed;
        installed.push_back(kTargetName);
        EXPECT_EQ(FileNames(install.path()), WithLaunchers(installed));
        std::vector<std::string> onTheDesktop;
        for (const std::string& name : row.onTheDesktop) {
            onTheDesktop.push_back(DesktopShortcutFile(name));
        }
        EXPECT_EQ(desktop.Shortcuts(), onTheDesktop);
        const std::optional<RecordingOpener::Record> opened = opener.WaitForRecord();
        ASSERT_TRUE(opened.has_value());
        EXPECT_EQ(opened->argument, install.File(kTargetName));
    }
}

// The run report too, whatever the code page: the superscript one in the code page's own
// form (byte B9 in code page 1252, C2 B9 in UTF-8).
TEST(RunWithDeviceNames, WritesNoRunReportUnderADeviceName) {
    const std::u16string names[] = {u"con.ini", u"COM\u00B9.ini", u"CONOUT$.ini", u"rapport.ini"};
    for (const std::u16string& name : names) {
        std::string ansiName;
        if (!TextInCodePage(name, &ansiName)) continue;
        SCOPED_TRACE(Utf16ToUtf8Text(name));
        TemporaryFolder folder;
        // Joined by hand: a path made of a narrow text takes it for UTF-8 under MinGW.
        const std::string report = folder.path().string() +
                                   static_cast<char>(std::filesystem::path::preferred_separator) +
                                   ansiName;
        EXPECT_EQ(RunProgram({"-mode", "3", "-rtpfilename", report}), 1);
        const std::vector<std::string> expected = name == u"rapport.ini"
                                                      ? std::vector<std::string>{"rapport.ini"}
                                                      : std::vector<std::string>{};
        EXPECT_EQ(FileNames(folder.path()), expected);
    }
}

}  // namespace
