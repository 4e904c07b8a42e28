// What the Linux build refuses, it says: one line on stderr naming the option, path or
// command line and why, with the exit code and the stored data those of the Windows
// program, which says nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "registry/registry_layout.h"
#include "tests/support/posix/program_process.h"
#include "tests/support/program_registry.h"
#include "tests/support/stored_values.h"
#include "tests/support/temporary_folder.h"

namespace {

struct RefusalCase {
    const char* name;
    std::vector<std::string> arguments;  // "@file" stands for the parameters file's path
    std::string parameters;              // the parameters file's text
    std::string line;                    // what stderr must say
};

void PrintTo(const RefusalCase& refusal, std::ostream* output) { *output << refusal.name; }

class RefusalLine : public testing::TestWithParam<RefusalCase> {};

TEST_P(RefusalLine, NamesWhatWasRefusedOnceAndStoresNothingOfIt) {
    const RefusalCase& refusal = GetParam();
    const ProgramRegistry registry;
    const TemporaryFolder folder;
    const std::string parameters = folder.File("parametres.ini");
    WriteTextFile(parameters, refusal.parameters);
    std::vector<std::string> arguments;
    for (const std::string& argument : refusal.arguments) {
        arguments.push_back(argument == "@file" ? parameters : argument);
    }
    const std::string errorsPath = folder.File("errors.txt");
    std::string errors;

    EXPECT_EQ(
        RunProgramProcess(arguments, {"WEBBOOK_DIALOGS=click 1001; click 1"}, errorsPath, &errors),
        1);

    const std::string said = ReadTextFile(errorsPath);
    EXPECT_NE(said.find("webbook-autorun: " + refusal.line), std::string::npos) << said;
    EXPECT_EQ(said.find(refusal.line), said.rfind(refusal.line)) << "said twice: " << said;
    EXPECT_FALSE(
        KeyExists(std::string(registry_layout::kReferralsKeyPath) + "\\" + std::string(5000, 'b')));
}

const std::string kLongBook(5000, 'b');

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusalLine,
    testing::Values(
        RefusalCase{"BookIdInTheFile",
                    {"-mode", "1", "-parametersfilepath", "@file"},
                    "[parameters]\nautorunbookid=" + kLongBook + "\n",
                    "option autorunbookid ignored: its value of 5000 characters is longer than "
                    "the 1023 it may have"},
        RefusalCase{"ParametersFilePathOnTheCommandLine",
                    {"-mode", "1", "-parametersfilepath", "/" + std::string(1100, 'p')},
                    "",
                    "option parametersfilepath ignored: its value of 1101 characters"},
        RefusalCase{
            "KeyName",
            {"-mode", "1", "-autorunbookid", std::string(300, 'k')},
            "",
            "registry key " + std::string(300, 'k') + ": a key name is longer than 256 characters"},
        RefusalCase{"UnreadableParametersFile",
                    {"-mode", "1", "-parametersfilepath", "/"},
                    "",
                    "file / cannot be read (not a regular file); it reads as empty"},
        RefusalCase{"LongCommandLine",
                    {"-mode", "1", "-authoruserid", std::string(4090, 'u')},
                    "",
                    "command line of 4112 characters refused: it may have 4095"},
        RefusalCase{"JoinedPath",
                    {"-mode", "2", "-installdirectory", "/" + std::string(200, 'd'),
                     "-readerJSpath", std::string(100, 'r')},
                    "",
                    "path /" + std::string(200, 'd') + "\\" + std::string(100, 'r') +
                        " not made: it is longer than 259 characters"},
        RefusalCase{"RunReportDevice",
                    {"-mode", "3", "-rtpfilename", "/nulle-part/con.ini"},
                    "",
                    "run report /nulle-part/con.ini left: its name is a device's, not a file's"},
        RefusalCase{"ParametersFileDevice",
                    {"-mode", "1", "-parametersfilepath", "/nulle-part/COM\xC2\xB9.ini"},
                    "",
                    "parameters file /nulle-part/COM\xC2\xB9.ini left: its name is a device's"},
        RefusalCase{
            "ReaderScriptDevice",
            {"-mode", "2", "-installdirectory", "/nulle-part", "-readerJSpath", "conout$.js"},
            "",
            "reader script /nulle-part\\conout$.js left: its name is a device's"},
        RefusalCase{"ImportMarkerDevice",
                    {"-mode", "2", "-installdirectory", "/nulle-part", "-importtoliradofilename",
                     "lpt0.7xe"},
                    "",
                    "import marker /nulle-part\\lpt0.7xe left: its name is a device's"},
        RefusalCase{"ShortcutDevice",
                    {"-mode", "2", "-installdirectory", "/nulle-part", "-targetfilepath",
                     "index.html", "-openshortcutname", "aux.livre"},
                    "",
                    "shortcut /nulle-part\\aux.livre not made: its name is a device's"}),
    [](const testing::TestParamInfo<RefusalCase>& refusal) { return refusal.param.name; });

}  // namespace
