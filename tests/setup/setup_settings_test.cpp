// The setup settings as a run loads them: the real option scanner and parameters-file
// reader over a real INI file.
#include "setup/setup_settings.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>

#include "tests/support/temporary_folder.h"

namespace {

using Fields = std::map<std::string, std::string>;

// Every text field by its name; a field not named in an expectation must be empty.
Fields AllFields() {
    return {{"DesktopShortcutName", SetupSettings.DesktopShortcutName.c_str()},
            {"OpenShortcutName", SetupSettings.OpenShortcutName.c_str()},
            {"ImportFileName", SetupSettings.ImportFileName.c_str()},
            {"ImportFilePath", SetupSettings.ImportFilePath.c_str()},
            {"IconFileName", SetupSettings.IconFileName.c_str()},
            {"IconFilePath", SetupSettings.IconFilePath.c_str()},
            {"TargetFileName", SetupSettings.TargetFileName.c_str()},
            {"TargetFilePath", SetupSettings.TargetFilePath.c_str()},
            {"ReaderScriptName", SetupSettings.ReaderScriptName.c_str()},
            {"ReaderScriptPath", SetupSettings.ReaderScriptPath.c_str()},
            {"BookId", SetupSettings.BookId.c_str()},
            {"InstallDirectory", SetupSettings.InstallDirectory.c_str()},
            {"ParametersFilePath", SetupSettings.ParametersFilePath.c_str()}};
}

// One row of the parameterized suite: a command line, an optional parameters file and the text
// fields it should produce.
struct LoadCase {
    const char* name;
    std::string commandLine;     // "{parameters}" stands for the file's path
    const char* parametersFile;  // nullptr: no file is written
    Fields expected;             // besides ParametersFilePath
};

// Lets gtest show a failing row by its name instead of dumping the struct's bytes.
void PrintTo(const LoadCase& testCase, std::ostream* stream) { *stream << testCase.name; }

class SetupSettingsLoad : public testing::TestWithParam<LoadCase> {};

TEST_P(SetupSettingsLoad, FillsTheFieldsAndJoinsThePaths) {
    const LoadCase& load = GetParam();
    TemporaryFolder folder;
    const std::string parameters = folder.File("p.ini");
    if (load.parametersFile != nullptr) WriteTextFile(parameters, load.parametersFile);
    std::string commandLine = load.commandLine;
    const std::size_t placeholder = commandLine.find("{parameters}");
    // Every field is first expected empty, and then the row's own values overwrite it. So a field
    // the row leaves out must come out empty after the load.
    Fields expected = AllFields();
    for (auto& field : expected) field.second.clear();
    for (const auto& field : load.expected) expected[field.first] = field.second;
    if (placeholder != std::string::npos) {
        // 12 is the length of "{parameters}". The path is put in double quotes so that a temporary
        // folder with spaces stays one argument, while ParametersFilePath is expected without the
        // quotes.
        commandLine.replace(placeholder, 12, "\"" + parameters + "\"");
        expected["ParametersFilePath"] = parameters;
    }

    // Setting TrackingAllowed between two resets shows that the reset clears non-text fields as
    // well. Each row then loads from a fully cleared state.
    ResetSetupSettings();
    SetupSettings.TrackingAllowed = 7;
    ResetSetupSettings();
    EXPECT_EQ(SetupSettings.TrackingAllowed, 0);
    EXPECT_TRUE(LoadSetupSettings(commandLine.c_str()));
    EXPECT_EQ(AllFields(), expected);
}

// k259 is the longest value a field takes: OpenShortcutName keeps it, while DesktopShortcutName
// given k260 and BookId given 1024 characters stay empty.
const std::string k259(259, 'n');
const std::string k260(260, 'n');

// Joins are built as directory, separator and name. With C:\L (4 characters), 4 + 1 + 254 = 259 is
// joined, but 4 + 1 + 255 = 260 leaves TargetFilePath empty while TargetFileName is kept. A
// trailing backslash still gets a separator added, giving C:\L\\a.js. In EveryOption, option names
// match in any case, /InstallDirectory works like -installdirectory, single quotes keep a value
// with a space, and -mode and -rtpfilename fill no text field.
INSTANTIATE_TEST_SUITE_P(
    Sources, SetupSettingsLoad,
    testing::Values(
        LoadCase{"NothingGiven", "", nullptr, {}},
        LoadCase{"EveryOptionInAnyLetterCase",
                 "-DESKTOPSHORTCUTNAME Bureau -OpenShortcutName Ouvrir "
                 "-importtoliradofilename import.txt -TargetFilePath index.htm "
                 "-shortcuticonpath livre.ico -READERJSPATH lecteur.js -AutorunBookId B1 "
                 "/InstallDirectory 'C:\\Livres\\Mon livre' -mode 2 -rtpfilename r.ini",
                 nullptr,
                 {{"DesktopShortcutName", "Bureau"},
                  {"OpenShortcutName", "Ouvrir"},
                  {"ImportFileName", "import.txt"},
                  {"ImportFilePath", "C:\\Livres\\Mon livre\\import.txt"},
                  {"IconFileName", "livre.ico"},
                  {"IconFilePath", "C:\\Livres\\Mon livre\\livre.ico"},
                  {"TargetFileName", "index.htm"},
                  {"TargetFilePath", "C:\\Livres\\Mon livre\\index.htm"},
                  {"ReaderScriptName", "lecteur.js"},
                  {"ReaderScriptPath", "C:\\Livres\\Mon livre\\lecteur.js"},
                  {"BookId", "B1"},
                  {"InstallDirectory", "C:\\Livres\\Mon livre"}}},
        LoadCase{"FileValuesWinAndAnEmptyOneEmpties",
                 "-readerjspath a.js -openshortcutname Ouvrir -autorunbookid B1 "
                 "-parametersfilepath {parameters}",
                 "[Parameters]\r\nREADERJSPATH=b.js\r\nopenshortcutname=\r\n",
                 {{"ReaderScriptName", "b.js"}, {"BookId", "B1"}}},
        LoadCase{"FileCannotSetTheInstallDirectoryOrAnotherFile",
                 "-installdirectory C:\\L -parametersfilepath {parameters}",
                 "[parameters]\r\ninstalldirectory=C:\\Autre\r\nparametersfilepath=x.ini\r\n",
                 {{"InstallDirectory", "C:\\L"}}},
        LoadCase{"KeysOutsideTheParametersSectionDoNothing",
                 "-parametersfilepath {parameters}",
                 "[autre]\r\nautorunbookid=B2\r\n[parameters2]\r\nreaderJSpath=x.js\r\n",
                 {}},
        LoadCase{"NoInstallDirectoryJoinsNothing",
                 "-readerjspath a.js -targetfilepath i.htm -shortcuticonpath l.ico "
                 "-importtoliradofilename m.txt",
                 nullptr,
                 {{"ReaderScriptName", "a.js"},
                  {"TargetFileName", "i.htm"},
                  {"IconFileName", "l.ico"},
                  {"ImportFileName", "m.txt"}}},
        LoadCase{"OnlyGivenNamesAreJoined",
                 "-installdirectory C:\\L -targetfilepath i.htm",
                 nullptr,
                 {{"InstallDirectory", "C:\\L"},
                  {"TargetFileName", "i.htm"},
                  {"TargetFilePath", "C:\\L\\i.htm"}}},
        LoadCase{"ADirectoryEndingInABackslashKeepsIt",
                 "-installdirectory C:\\L\\ -readerjspath a.js",
                 nullptr,
                 {{"InstallDirectory", "C:\\L\\"},
                  {"ReaderScriptName", "a.js"},
                  {"ReaderScriptPath", "C:\\L\\\\a.js"}}},
        // Text that does not fit is never used cut.
        LoadCase{"AJoinOfMoreThan259CharactersIsNotMade",
                 "-installdirectory C:\\L -readerjspath " + std::string(254, 'j') +
                     " -targetfilepath " + std::string(255, 't'),
                 nullptr,
                 {{"InstallDirectory", "C:\\L"},
                  {"ReaderScriptName", std::string(254, 'j')},
                  {"ReaderScriptPath", "C:\\L\\" + std::string(254, 'j')},
                  {"TargetFileName", std::string(255, 't')}}},
        LoadCase{"AValueTooLongForItsFieldLeavesItEmpty",
                 "-openshortcutname " + k259 + " -desktopshortcutname " + k260 +
                     " -autorunbookid " + std::string(1024, 'b'),
                 nullptr,
                 {{"OpenShortcutName", k259}}}),
    [](const testing::TestParamInfo<LoadCase>& row) { return std::string(row.param.name); });

// A parameters file whose value stops the reading makes the load fail. No path is joined then,
// even though the command line gave both an install directory and a reader script.
TEST(SetupSettingsLoadStops, WhenTheParametersFileStopsTheReading) {
    TemporaryFolder folder;
    const std::string parameters = folder.File("p.ini");
    WriteTextFile(parameters, "[parameters]\r\nreaderjspath=NOT_FOUND_ERROR\r\n");
    ResetSetupSettings();
    const std::string commandLine =
        "-installdirectory C:\\L -readerjspath a.js -parametersfilepath \"" + parameters + "\"";
    EXPECT_FALSE(LoadSetupSettings(commandLine.c_str()));
    EXPECT_STREQ(SetupSettings.ReaderScriptPath.c_str(), "");
}

}  // namespace
