// Setup mode's own loading stopped by its parameters file, which only its run reads after
// the launcher's (the launcher stops first when it reads the same file). Unreadable hives
// would be reported on stderr at the first registry access, and a dialog would fail
// loudly on a script that does not parse: nothing is said.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "setup/setup_mode.h"
#include "tests/support/temporary_folder.h"
#include "tests/support/test_environment.h"

namespace {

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

}  // namespace
