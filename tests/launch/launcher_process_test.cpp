// The launcher's outcomes, seen as a caller sees them: the built program started with a
// real command line and parameters file, its exit code and its run report.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/profile.h"
#include "tests/support/dialog_run.h"
#include "tests/support/program_registry.h"
#include "tests/support/program_runner.h"
#include "tests/support/temporary_folder.h"

namespace {

constexpr const char* kNoReport = nullptr;

struct LaunchCase {
    const char* name;
    std::vector<std::string> arguments;  // "{report}" and "{parameters}" stand for paths
    const char* parametersFile;          // nullptr: no file is written
    int exitCode;
    const char* reportedExitCode;  // the report's "ExitCode"; nullptr: no report file
    // About the rebuild of an argument list, which Windows, handed one text, never makes.
    bool argumentListOnly = false;
    // Setup mode runs: its dialog shows, and is finished with neither option.
    bool setupRuns = false;
};

std::string ReadExitCode(const std::string& reportPath) {
    char buffer[64];
    platform::ReadProfileString("ADRTP", "ExitCode", "(none)", buffer, sizeof buffer,
                                reportPath.c_str());
    return buffer;
}

class LauncherProcess : public testing::TestWithParam<LaunchCase> {};

TEST_P(LauncherProcess, ExitsAndReportsAsTheCallerExpects) {
    const LaunchCase& launch = GetParam();
    if (launch.argumentListOnly && !ProgramReceivesArgumentList()) {
        GTEST_SKIP() << "the program receives one text here";
    }
    TemporaryFolder folder;
    const std::string report = folder.File("r.ini");
    const std::string parameters = folder.File("p.ini");
    if (launch.parametersFile != nullptr) WriteTextFile(parameters, launch.parametersFile);

    std::vector<std::string> arguments;
    for (const std::string& argument : launch.arguments) {
        arguments.push_back(argument == "{report}"       ? report
                            : argument == "{parameters}" ? parameters
                                                         : argument);
    }

    // Whatever a mode makes stays in the test's own folders.
    const ProgramRegistry registry;
    if (launch.setupRuns) {
        const DialogRun run = RunProgramWithDialog(arguments, "click 1004; click 1007; click 1");
        EXPECT_EQ(run.exitCode, launch.exitCode);
        EXPECT_EQ(run.errors, "");
        ASSERT_FALSE(run.snapshots.empty()) << "setup mode did not run";
        EXPECT_EQ(run.snapshots[0][0], "dialog \"Fin de l'extraction\"");
    } else {
        EXPECT_EQ(RunProgram(arguments), launch.exitCode);
    }
    if (launch.reportedExitCode == kNoReport) {
        EXPECT_FALSE(std::filesystem::exists(report));
    } else {
        EXPECT_EQ(ReadExitCode(report), launch.reportedExitCode);
    }
}

// Where a row needs to tell which mode a setting chose, the other candidate is the unknown
// mode 7 (exit code 0), so an idle run (1) and "nothing run" (1) stand apart from it
// without a dialog to answer.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, LauncherProcess,
    testing::Values(
        LaunchCase{"Empty", {}, nullptr, 1, kNoReport},
        LaunchCase{"ReportOnly", {"-rtpfilename", "{report}"}, nullptr, 1, "0"},
        LaunchCase{"Idle", {"-mode", "3", "-rtpfilename", "{report}"}, nullptr, 1, "0"},
        LaunchCase{
            "Setup", {"-mode", "2", "-rtpfilename", "{report}"}, nullptr, 1, "0", false, true},
        // The number ends at the first character that is no digit.
        LaunchCase{"SetupWithATrailingLetter", {"-mode", "2x"}, nullptr, 1, kNoReport, false, true},
        LaunchCase{"SetupWithALeadingZero", {"-mode", "02"}, nullptr, 1, kNoReport, false, true},
        LaunchCase{"SetupWithAPlusSign", {"-mode", "+2"}, nullptr, 1, kNoReport, false, true},
        // Removal runs and, told of no book, does nothing; the modes beyond it stay unknown.
        LaunchCase{"Removal", {"-mode", "4", "-rtpfilename", "{report}"}, nullptr, 1, "0"},
        LaunchCase{"ModeAfterRemoval", {"-mode", "5"}, nullptr, 0, kNoReport},
        LaunchCase{"UnknownMode", {"-mode", "7"}, nullptr, 0, kNoReport},
        LaunchCase{"NotANumber", {"-mode", "abc"}, nullptr, 0, kNoReport},
        LaunchCase{"UpperCaseOption", {"-MODE", "7"}, nullptr, 0, kNoReport},
        LaunchCase{"SlashOption", {"/Mode", "7"}, nullptr, 0, kNoReport},
        LaunchCase{"QuotedNegative", {"-mode", "'-1'"}, nullptr, 0, kNoReport},
        LaunchCase{"UnquotedNegative", {"-mode", "-1"}, nullptr, 1, kNoReport},
        LaunchCase{"LaterOptionWins", {"-mode", "7", "-mode", "3"}, nullptr, 1, kNoReport},
        LaunchCase{"FileModeWins",
                   {"-mode", "7", "-parametersfilepath", "{parameters}"},
                   "[Parameters]\r\nMode=3\r\n",
                   1,
                   kNoReport},
        LaunchCase{"FileWithoutMode",
                   {"-parametersfilepath", "{parameters}"},
                   "[parameters]\r\nautorunbookid=X\r\n",
                   1,
                   kNoReport},
        LaunchCase{"FileEmptiesMode",
                   {"-mode", "7", "-parametersfilepath", "{parameters}"},
                   "[parameters]\r\nmode=\r\n",
                   1,
                   kNoReport},
        LaunchCase{
            "FileReadingFails",
            {"-mode", "7", "-parametersfilepath", "{parameters}", "-rtpfilename", "{report}"},
            "[parameters]\r\nkey=not_found_error\r\n",
            1,
            "0"},
        // A name list whose first name is the sentinel is passed over, which is no
        // failure: the command line's mode stands.
        LaunchCase{"SentinelFirstSectionIsPassedOver",
                   {"-parametersfilepath", "{parameters}"},
                   "[not_found_error]\r\nx=1\r\n[parameters]\r\nmode=7\r\n",
                   1,
                   kNoReport},
        LaunchCase{"SentinelFirstKeyIsPassedOver",
                   {"-parametersfilepath", "{parameters}"},
                   "[parameters]\r\nnot_found_error=1\r\nmode=7\r\n",
                   1,
                   kNoReport},
        LaunchCase{
            "SentinelFirstSectionKeepsMode",
            {"-mode", "7", "-parametersfilepath", "{parameters}", "-rtpfilename", "{report}"},
            "[NOT_FOUND_ERROR]\r\nx=1\r\n[parameters]\r\nmode=3\r\n",
            0,
            "0"},
        LaunchCase{"MissingFileKeepsMode",
                   {"-mode", "7", "-parametersfilepath", "{parameters}"},
                   nullptr,
                   0,
                   kNoReport},
        LaunchCase{
            "UnknownModeStillReports", {"-mode", "5", "-rtpfilename", "{report}"}, nullptr, 0, "0"},
        LaunchCase{"HugeModeNeverWraps", {"-mode", "4294967299"}, nullptr, 0, kNoReport},
        // Cut to fit its 1023 characters this value would read as mode 0.
        LaunchCase{
            "OverlongModeIsEmpty", {"-mode", std::string(1100, '0') + "7"}, nullptr, 1, kNoReport},
        // No quote can enclose this value, and unquoted its "-mode 7" would be read.
        LaunchCase{"UnquotableValueRunsNothing",
                   {"-mode", "3", "-rtpfilename", "{report}", "-authoruserid", "a'b\"-mode 7"},
                   nullptr,
                   1,
                   kNoReport,
                   true},
        // Passed on as it stood, the opening quote would take in "-mode 7".
        LaunchCase{"ValueBeginningWithAQuoteEndsThere",
                   {"-autorunbookid", "\"abc", "-mode", "7"},
                   nullptr,
                   0,
                   kNoReport},
        // Cut to 4095 characters this line would still say mode 7.
        LaunchCase{"OverlongCommandLineRunsNothing",
                   {"-mode", "7", "-rtpfilename", "{report}", "-x", std::string(4100, 'x')},
                   nullptr,
                   1,
                   kNoReport}),
    [](const testing::TestParamInfo<LaunchCase>& launch) { return launch.param.name; });

TEST(LauncherProcessReport, KeepsTheReportsOtherEntries) {
    TemporaryFolder folder;
    const std::string report = folder.File("r.ini");
    WriteTextFile(report, "[caller]\r\nstep=4\r\n[ADRTP]\r\nExitCode=17\r\nOther=x\r\n");

    EXPECT_EQ(RunProgram({"-mode", "3", "-rtpfilename", report}), 1);

    EXPECT_EQ(ReadExitCode(report), "0");
    char buffer[16];
    platform::ReadProfileString("caller", "step", "", buffer, sizeof buffer, report.c_str());
    EXPECT_STREQ(buffer, "4");
    platform::ReadProfileString("ADRTP", "Other", "", buffer, sizeof buffer, report.c_str());
    EXPECT_STREQ(buffer, "x");
}

}  // namespace
