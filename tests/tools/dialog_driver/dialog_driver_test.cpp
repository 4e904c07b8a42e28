// The dialog driver against a dialog of its own (test-dialog.exe) under Wine: what it
// reads, how its clicks, typing and commands arrive, and how a script run ends.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/dialog_run.h"
#include "tests/tools/dialog_driver/dialog_driver.h"
#include "tests/tools/dialog_driver/dialog_snapshot.h"
#include "tests/tools/dialog_driver/script_run.h"

namespace {

using namespace dialog_driver;

// The dialog's exact title, in UTF-8 with non-ASCII letters; IsFoundByItsTitleAndProcess expects a
// title differing only in é against e, or a mere prefix of it, to find nothing, so the whole text
// must match.
const char kTitle[] = "Essai du pilote — é";
// Upper bound for waits that end far sooner when all goes well; reaching it means a hang, which
// ExitCode reports as -1 and SetUp as a failed assertion.
constexpr std::chrono::seconds kGenerousWait{60};

// test-dialog.exe is looked for beside the running test program, by cutting the module path after
// its last backslash; with no backslash, find_last_of gives npos, npos + 1 wraps to 0, and the
// bare file name is returned.
std::wstring TestDialogPath() {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    // The length excludes the terminating null, so the string holds the path alone.
    const std::wstring file(path, length);
    return file.substr(0, file.find_last_of(L'\\') + 1) + L"test-dialog.exe";
}

// One line per entry, each ended by a newline, for printing a whole snapshot in a failure message.
std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// Two actions give two snapshots, each taken before its action; the first shows the untouched
// dialog with Terminer disabled until a radio button is checked, and the exit code 1 comes from
// radio 1001.
TEST(DialogRunOfTheTestDialog, FirstSnapshotShowsEveryControlInTemplateOrder) {
    const DialogRun run = RunProgramWithDialogScript(TestDialogPath(), L"", "click 1001; click 1");
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(run.exitCode, 1);
    ASSERT_EQ(run.snapshots.size(), 2u);
    // Quotes and backslashes in a text are escaped, the multi-line edit's CR LF shows as \r\n, and
    // "-" marks a control with no check state; the lines follow template order, ending with the
    // static text of id -1.
    const std::vector<std::string> expected = {
        "dialog \"Essai du pilote — é\"",
        "1 BUTTON disabled - \"Terminer\"",
        "1008 BUTTON enabled - \"Choix\"",
        "1001 BUTTON enabled unchecked \"Première\"",
        "1002 BUTTON enabled unchecked \"Seconde\"",
        "1003 BUTTON enabled unchecked \"Cocher \\\"ceci\\\" \\\\ là\"",
        "1004 EDIT enabled - \"\"",
        "1005 EDIT enabled - \"ligne 1\\r\\nligne 2\"",
        "-1 STATIC enabled - \"Continuer — é à ç\"",
    };
    EXPECT_EQ(run.snapshots[0], expected);
}

struct ScriptCase {
    const char* name;
    std::wstring arguments;
    const char* script;
    int exitCode;  // the test dialog's: radio 1 + 2, box 4, 10 per cancel, 100 per edit change
    // One snapshot is taken before each action that finds the dialog open, so this counts the
    // actions performed.
    std::size_t snapshotCount;
    std::vector<std::pair<std::size_t, std::string>> shownLines;  // snapshot index, line
    const char* errorsMention;  // "" when no error may be reported
};

// gtest finds this through argument-dependent lookup, so a failing case prints as its name rather
// than as raw bytes.
void PrintTo(const ScriptCase& scriptCase, std::ostream* output) { *output << scriptCase.name; }

class TestDialogScript : public testing::TestWithParam<ScriptCase> {};

TEST_P(TestDialogScript, EndsAndShowsAsAPersonWouldSeeIt) {
    const ScriptCase& scriptCase = GetParam();
    const DialogRun run =
        RunProgramWithDialogScript(TestDialogPath(), scriptCase.arguments, scriptCase.script);
    // An empty errorsMention demands no errors at all; otherwise the text need only appear
    // somewhere among them.
    if (*scriptCase.errorsMention == '\0') {
        EXPECT_EQ(run.errors, "");
    } else {
        EXPECT_NE(run.errors.find(scriptCase.errorsMention), std::string::npos) << run.errors;
    }
    EXPECT_EQ(run.exitCode, scriptCase.exitCode);
    ASSERT_EQ(run.snapshots.size(), scriptCase.snapshotCount);
    // Snapshot index i was taken before action i + 1, as the message says.
    for (const auto& [index, line] : scriptCase.shownLines) {
        const std::vector<std::string>& snapshot = run.snapshots[index];
        EXPECT_NE(std::find(snapshot.begin(), snapshot.end(), line), snapshot.end())
            << "before action " << index + 1 << ", expected " << line << " in\n"
            << Joined(snapshot);
    }
}

// Worked codes: box then radio 1002 give 4 + 2 = 6, the first click on the disabled Terminer
// changing nothing; two cancels and radio 1001 give 10 + 10 + 1 = 21; one edit change and a radio
// give 100 + 1 or 100 + 2. A failed action is reported but the run goes on, hence three snapshots
// for UnknownControl; a script that does not parse starts no program and leaves -1. The ";" inside
// the quoted text is text, not a step break.
INSTANTIATE_TEST_SUITE_P(
    Scripts, TestDialogScript,
    testing::Values(ScriptCase{"RadioButtonsFormOneGroup",
                               L"",
                               "click 1001; click 1002; click 1",
                               2,
                               3,
                               {{1, "1001 BUTTON enabled checked \"Première\""},
                                {1, "1002 BUTTON enabled unchecked \"Seconde\""},
                                {1, "1 BUTTON enabled - \"Terminer\""},
                                {2, "1001 BUTTON enabled unchecked \"Première\""},
                                {2, "1002 BUTTON enabled checked \"Seconde\""}},
                               ""},
                    ScriptCase{"ClickOnADisabledButtonDoesNothing",
                               L"",
                               "click 1; click 1003; click 1002; click 1",
                               6,
                               4,
                               {{1, "1 BUTTON disabled - \"Terminer\""},
                                {2, "1003 BUTTON enabled checked \"Cocher \\\"ceci\\\" \\\\ là\""}},
                               ""},
                    ScriptCase{"CancelReachesTheDialogAndLeavesItOpen",
                               L"",
                               "cancel; cancel; click 1001; click 1",
                               21,
                               4,
                               {{2, "1001 BUTTON enabled unchecked \"Première\""}},
                               ""},
                    ScriptCase{"TypingReplacesASingleLineEditsText",
                               L"",
                               "text 1004 \"Mon \\\"livre\\\" \\\\ é\"; click 1001; click 1",
                               101,
                               3,
                               {{1, "1004 EDIT enabled - \"Mon \\\"livre\\\" \\\\ é\""}},
                               ""},
                    ScriptCase{"TypingIntoAMultiLineEditNotifiesToo",
                               L"",
                               "text 1005 \"un;\r\ndeux\"; click 1002; click 1",
                               102,
                               3,
                               {{1, "1005 EDIT enabled - \"un;\\r\\ndeux\""}},
                               ""},
                    ScriptCase{"NoDialogNoSnapshots", L"--no-dialog", "click 1", 7, 0, {}, ""},
                    ScriptCase{"DialogClosedBeforeTheScriptEnded",
                               L"",
                               "click 1001; click 1; click 1002",
                               1,
                               2,
                               {},
                               "the dialog closed before action 3 (click 1002)"},
                    ScriptCase{"UnknownControl",
                               L"",
                               "click 4242; click 1001; click 1",
                               1,
                               3,
                               {},
                               "action 1 (click 4242): the dialog has no control 4242"},
                    ScriptCase{
                        "TextIntoAButton",
                        L"",
                        "text 1003 \"x\"; click 1001; click 1",
                        1,
                        3,
                        {{1, "1003 BUTTON enabled unchecked \"Cocher \\\"ceci\\\" \\\\ là\""}},
                        "control 1003 is no edit"},
                    ScriptCase{"ScriptThatDoesNotParseStartsNothing",
                               L"",
                               "click 1001; clik 1",
                               -1,
                               0,
                               {},
                               "does not parse"}),
    [](const testing::TestParamInfo<ScriptCase>& scriptCase) { return scriptCase.param.name; });

// With only a radio chosen Terminer is never clicked, so the dialog stays open; the run then ends
// the program before reading an exit code, hence -1, and the title can no longer be found in any
// process.
TEST(DialogRunOfTheTestDialog, ScriptLeavingTheDialogOpenIsReportedAndTheProgramEnded) {
    ScriptRunTimeouts timeouts;
    timeouts.dialogCloses = std::chrono::seconds(1);
    const DialogRun run = RunProgramWithDialogScript(TestDialogPath(), L"", "click 1001", timeouts);
    EXPECT_NE(run.errors.find("still open"), std::string::npos) << run.errors;
    EXPECT_EQ(run.exitCode, -1);
    EXPECT_EQ(run.snapshots.size(), 1u);
    // The process is gone, and its windows with it.
    EXPECT_EQ(WaitForDialog({kTitle, 0}, std::chrono::seconds(2)), nullptr);
}

// With the program's own arguments and no dialog shown, a run reports no error and no snapshot,
// only the exit code, which alone tells the two modes apart.
TEST(DialogRunOfTheProgram, PassesTheArgumentsAndReportsAProgramWithoutDialog) {
    const DialogRun idle = RunProgramWithDialog({"-mode", "3"}, "click 1");
    EXPECT_EQ(idle.exitCode, 1);
    EXPECT_TRUE(idle.snapshots.empty());
    EXPECT_EQ(idle.errors, "");
    EXPECT_EQ(RunProgramWithDialog({"-mode", "7"}, "click 1").exitCode, 0);
}

// The test dialog, open, for what a script cannot express.
class OpenTestDialog : public testing::Test {
protected:
    // A fatal assertion in SetUp skips the test body, so no test runs without a started program
    // and its found dialog.
    void SetUp() override {
        program_ = StartProgram(TestDialogPath(), L"");
        ASSERT_EQ(program_.problem, "");
        dialog_ = WaitForDialog({kTitle, 0}, kGenerousWait, program_.process.get());
        ASSERT_NE(dialog_, nullptr);
    }

    // A test that leaves the dialog open leaves the program running; it is ended and waited for
    // here, so no window titled kTitle remains for a later search over all processes.
    void TearDown() override {
        if (program_.process.get() != nullptr && !HasEnded(0)) {
            TerminateProcess(program_.process.get(), 1);
            WaitForSingleObject(program_.process.get(), INFINITE);
        }
    }

    // True only when the process handle is signalled within the wait; a timeout or a failed wait
    // both read as not ended, and zero polls without waiting.
    bool HasEnded(DWORD milliseconds) {
        return WaitForSingleObject(program_.process.get(), milliseconds) == WAIT_OBJECT_0;
    }

    // Waits up to kGenerousWait, 60000 ms, for the program to end, and gives -1 if it has not.
    int ExitCode() {
        if (!HasEnded(static_cast<DWORD>(std::chrono::milliseconds(kGenerousWait).count()))) {
            return -1;
        }
        DWORD exitCode = 0;
        GetExitCodeProcess(program_.process.get(), &exitCode);
        return static_cast<int>(exitCode);
    }

    StartedProgram program_;
    HWND dialog_ = nullptr;
};

// Found by title and process, by process with no title, but not by a near title, a title prefix or
// the test's own process id.
TEST_F(OpenTestDialog, IsFoundByItsTitleAndProcess) {
    DWORD processId = 0;
    GetWindowThreadProcessId(dialog_, &processId);
    EXPECT_EQ(processId, program_.processId);
    EXPECT_EQ(FindDialog({kTitle, program_.processId}), dialog_);
    EXPECT_EQ(FindDialog({"", program_.processId}), dialog_);
    EXPECT_EQ(FindDialog({"Essai du pilote — e", 0}), nullptr);
    EXPECT_EQ(FindDialog({"Essai du pilote", 0}), nullptr);
    EXPECT_EQ(FindDialog({kTitle, GetCurrentProcessId()}), nullptr);
}

// Close box and cancel each count as a cancel yet leave the dialog open: 10 + 10 + 2 for radio
// 1002 gives 22.
TEST_F(OpenTestDialog, CloseBoxAndCancelReachTheProcedureAndLeaveItOpen) {
    EXPECT_EQ(CloseWithCloseBox(dialog_), "");
    EXPECT_TRUE(IsDialogOpen(dialog_));
    EXPECT_EQ(SendCancel(dialog_), "");
    EXPECT_TRUE(IsDialogOpen(dialog_));
    EXPECT_EQ(Click(dialog_, 1002), "");
    EXPECT_EQ(Click(dialog_, 1), "");
    EXPECT_EQ(ExitCode(), 22);
}

// Alt+F4 counts as one cancel, 10, plus 1 for radio 1001, giving 11.
TEST_F(OpenTestDialog, AltF4ReachesTheProcedureAsTheCancelCommand) {
    EXPECT_EQ(PressAltF4(dialog_), "");
    EXPECT_TRUE(IsDialogOpen(dialog_));
    EXPECT_EQ(Click(dialog_, 1001), "");
    EXPECT_EQ(Click(dialog_, 1), "");
    EXPECT_EQ(ExitCode(), 11);
}

// Pixel rectangles read from the windows, turned back into dialog units with the dialog's base
// units, must give the template's numbers exactly, the client area being 200 by 140.
TEST_F(OpenTestDialog, RectanglesInDialogUnitsMatchTheTemplate) {
    const std::optional<DialogBaseUnits> baseUnits = FindDialogBaseUnits(dialog_);
    ASSERT_TRUE(baseUnits.has_value());
    const DialogState state = ReadDialog(dialog_);
    const DialogUnitRectangle client = ToDialogUnits(state.clientRectangle, *baseUnits);
    EXPECT_EQ(std::vector<int>({client.x, client.y, client.width, client.height}),
              std::vector<int>({0, 0, 200, 140}));

    const std::vector<std::pair<int, std::vector<int>>> templateRectangles = {
        {1, {70, 118, 60, 15}},    {1008, {5, 2, 95, 38}},    {1001, {10, 12, 80, 10}},
        {1002, {10, 25, 80, 10}},  {1003, {10, 45, 120, 10}}, {1004, {10, 60, 120, 12}},
        {1005, {10, 75, 120, 24}}, {-1, {10, 104, 150, 10}},
    };
    // Equal counts keep the indexing below in range, and pairing by index checks the template
    // order too.
    ASSERT_EQ(state.controls.size(), templateRectangles.size());
    for (std::size_t index = 0; index < templateRectangles.size(); ++index) {
        const ControlState& control = state.controls[index];
        const DialogUnitRectangle units = ToDialogUnits(control.clientRectangle, *baseUnits);
        EXPECT_EQ(control.id, templateRectangles[index].first);
        EXPECT_EQ(std::vector<int>({units.x, units.y, units.width, units.height}),
                  templateRectangles[index].second)
            << "control " << control.id;
    }
}

}  // namespace
