// Both dialogs of the real program as a reader without a mouse meets them, under Wine:
// the order in which Tab and a screen reader go through their controls, read from the
// live dialogs, and whole runs answered with real key presses through the system's input
// queue, then the registry and the desktop read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "registry/registry_layout.h"
#include "tests/support/program_registry.h"
#include "tests/support/program_runner.h"
#include "tests/support/recording_opener.h"
#include "tests/support/stored_values.h"
#include "tests/support/temporary_folder.h"
#include "tests/support/test_desktop.h"
#include "tests/tools/dialog_driver/dialog_driver.h"
#include "tests/tools/dialog_driver/script_run.h"
#include "tests/tools/dialog_driver/wide_text.h"

namespace {

using namespace dialog_driver;
namespace layout = registry_layout;

constexpr char kBookId[] = "LIVRE42";

std::string BookPath() { return std::string(layout::kReferralsKeyPath) + "\\" + kBookId; }

// The program started on a command line, its dialog shown and its focus settled.
class DialogOnScreen {
public:
    explicit DialogOnScreen(const std::vector<std::string>& arguments)
        : program_(
              StartProgram(WideFromAnsi(ProgramPath()), WideFromAnsi(CommandLineText(arguments)))),
          ended_(program_.process.get()) {
        if (!program_.problem.empty()) return;
        dialog_ = WaitForDialog({"", program_.processId}, std::chrono::seconds(60),
                                program_.process.get());
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (dialog_ != nullptr && FocusedWindow(dialog_) == nullptr &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }

    HWND dialog() const { return dialog_; }

    // The program's exit code once it ended within the wait; -1 while it still runs.
    long WaitForEnd() const {
        if (WaitForSingleObject(program_.process.get(), 30000) != WAIT_OBJECT_0) return -1;
        DWORD exitCode = 0;
        GetExitCodeProcess(program_.process.get(), &exitCode);
        return static_cast<long>(exitCode);
    }

private:
    StartedProgram program_;
    EndedAtExit ended_;
    HWND dialog_ = nullptr;
};

// A key to press, or text to type.
struct KeyStep {
    bool typed;
    std::string keys;
};

KeyStep Press(const char* key) { return {false, key}; }
KeyStep Type(const char* text) { return {true, text}; }

void PressAll(HWND dialog, const std::vector<KeyStep>& steps) {
    for (const KeyStep& step : steps) {
        SCOPED_TRACE(step.keys);
        if (!IsDialogOpen(dialog)) break;  // the step before ended it; the checks say if wrongly
        EXPECT_EQ(step.typed ? TypeOnKeyboard(dialog, step.keys) : PressKey(dialog, step.keys), "");
    }
}

// The access key of a control's text: the character after a single "&"; 0 for none.
char AccessKey(const std::string& text) {
    for (std::size_t at = 0; at + 1 < text.size(); ++at) {
        if (text[at] != '&') continue;
        if (text[at + 1] != '&') return static_cast<char>(std::tolower(text[at + 1]));
        ++at;
    }
    return 0;
}

bool IsPressable(const ControlState& control) {
    return control.className == "BUTTON" && (control.style & BS_TYPEMASK) != BS_GROUPBOX;
}

struct ReadingCase {
    const char* name;
    std::optional<DWORD> lastAnswer;  // the consent dialog's stored answer
    std::vector<std::string> arguments;
    std::vector<int> tabCycle;
    std::vector<std::pair<const char*, int>> labels;  // a label's text start, the control's id
};

void PrintTo(const ReadingCase& row, std::ostream* output) { *output << row.name; }

class DialogReadingOrder : public testing::TestWithParam<ReadingCase> {};

// Tab and a screen reader go as the eye reads: the controls from top to bottom and left to
// right, each label right before the control it names, the commit button last; every
// choice with an access key of its own. (Wine 8 answers neither GetSystemMenu nor
// GetTitleBarInfo for another process's window, so the greyed close box is not read here.)
TEST_P(DialogReadingOrder, FollowsTheDialogAsItReads) {
    const ReadingCase& row = GetParam();
    ProgramRegistry registry;
    if (row.lastAnswer) {
        WriteValue(layout::kReferralsKeyPath, layout::kLastReaderTrackValue,
                   DwordValue(*row.lastAnswer));
    }
    const DialogOnScreen screen(row.arguments);
    ASSERT_NE(screen.dialog(), nullptr);
    const DialogState state = ReadDialog(screen.dialog());

    for (std::size_t index = 1; index < state.controls.size(); ++index) {
        const RECT& before = state.controls[index - 1].clientRectangle;
        const RECT& after = state.controls[index].clientRectangle;
        EXPECT_TRUE(before.top < after.top ||
                    (before.top == after.top && before.left <= after.left))
            << "control " << state.controls[index].id << " comes after a control below it";
    }
    const LRESULT defaultId = SendMessageW(screen.dialog(), DM_GETDEFID, 0, 0);
    ASSERT_EQ(HIWORD(defaultId), DC_HASDEFID);
    EXPECT_EQ(state.controls.back().id, LOWORD(defaultId));
    EXPECT_EQ(TabCycle(screen.dialog()), row.tabCycle);

    for (const auto& [labelStart, controlId] : row.labels) {
        SCOPED_TRACE(labelStart);
        const auto label = std::find_if(
            state.controls.begin(), state.controls.end(),
            [&](const ControlState& control) { return control.text.rfind(labelStart, 0) == 0; });
        ASSERT_NE(label, state.controls.end());
        ASSERT_NE(label + 1, state.controls.end());
        EXPECT_EQ((label + 1)->id, controlId);
    }

    std::string keys;
    for (const ControlState& control : state.controls) {
        const char key = AccessKey(control.text);
        if (IsPressable(control)) {
            EXPECT_NE(key, 0) << control.text;
        }
        if (key == 0) continue;
        EXPECT_EQ(keys.find(key), std::string::npos) << "access key " << key << " twice";
        keys += key;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, DialogReadingOrder,
    testing::Values(
        // Continue waits for an answer; meanwhile Tab still reaches the answers.
        ReadingCase{"ConsentOnAFirstBook",
                    std::nullopt,
                    {"-mode", "1"},
                    {1000, 1001},
                    {{"Acceptez-vous", 1001}}},
        ReadingCase{
            "ConsentAnsweredBefore", 0, {"-mode", "1"}, {1000, 1002, 1}, {{"Acceptez-vous", 1001}}},
        ReadingCase{"EndOfExtraction",
                    std::nullopt,
                    {"-mode", "2", "-desktopshortcutname", "Mon livre"},
                    {1004, 1005, 1007, 1},
                    {{"&Nom du raccourci", 1005}}}),
    [](const testing::TestParamInfo<ReadingCase>& row) { return row.param.name; });

struct ConsentKeysCase {
    const char* name;
    std::vector<KeyStep> keys;
    bool accepted;
};

void PrintTo(const ConsentKeysCase& row, std::ostream* output) { *output << row.name; }

class ConsentKeyboard : public testing::TestWithParam<ConsentKeysCase> {};

// On a reader's first book nothing is chosen, the notice has the focus, and the keys alone
// answer: the answer is recorded as given, and the reader identifier made for a yes only.
TEST_P(ConsentKeyboard, AFirstBookIsAnsweredWithKeysAlone) {
    const ConsentKeysCase& row = GetParam();
    ProgramRegistry registry;
    const DialogOnScreen screen({"-mode", "1", "-autorunbookid", kBookId});
    ASSERT_NE(screen.dialog(), nullptr);
    PressAll(screen.dialog(), row.keys);
    ASSERT_EQ(screen.WaitForEnd(), 1) << "the dialog did not end with the keys";

    const StoredValue answer = DwordValue(row.accepted ? 1 : 0);
    EXPECT_EQ(ReadValue(BookPath(), layout::kReaderTrackValue), answer);
    EXPECT_EQ(ReadValue(layout::kReferralsKeyPath, layout::kLastReaderTrackValue), answer);
    EXPECT_EQ(ReadValue(layout::kUserDataKeyPath, layout::kReaderIdValue).has_value(),
              row.accepted);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ConsentKeyboard,
    testing::Values(
        ConsentKeysCase{
            "TabThenSpaceAccepts", {Press("Tab"), Press("Space"), Press("Enter")}, true},
        ConsentKeysCase{
            "TabThenArrowDeclines", {Press("Tab"), Press("Down"), Press("Enter")}, false},
        ConsentKeysCase{"AccessKeysDecline", {Press("Alt+N"), Press("Alt+C")}, false},
        // Escape and Alt+F4 leave the dialog as it was.
        ConsentKeysCase{"EscapeAndAltF4ChangeNothing",
                        {Press("Escape"), Press("Alt+F4"), Press("Alt+O"), Press("Enter")},
                        true}),
    [](const testing::TestParamInfo<ConsentKeysCase>& row) { return row.param.name; });

struct FinishKeysCase {
    const char* name;
    std::vector<KeyStep> keys;
    const char* desktopShortcut;  // nullptr: none is made
    bool opened;
};

void PrintTo(const FinishKeysCase& row, std::ostream* output) { *output << row.name; }

class EndOfExtractionKeyboard : public testing::TestWithParam<FinishKeysCase> {};

// The first option has the focus; the keys alone name the shortcut, refuse what no file
// name may hold as it is typed, set the options and finish.
TEST_P(EndOfExtractionKeyboard, IsFinishedWithKeysAlone) {
    const FinishKeysCase& row = GetParam();
    ProgramRegistry registry;
    TemporaryFolder install;
    TestDesktop desktop({"Mon livre", "Tome 2", "Mon livre  tome 1", "livre Web"});
    RecordingOpener opener;
    const std::string target = std::string("livre") + RecordingOpener::kRecordedExtension;
    WriteTextFile(install.File(target), "<html></html>\n");

    const DialogOnScreen screen({"-mode", "2", "-installdirectory", install.path().string(),
                                 "-targetfilepath", target, "-desktopshortcutname", "Mon livre"});
    ASSERT_NE(screen.dialog(), nullptr);
    PressAll(screen.dialog(), row.keys);
    ASSERT_EQ(screen.WaitForEnd(), 1) << "the dialog did not end with the keys";

    const std::vector<std::string> made =
        row.desktopShortcut ? std::vector<std::string>{std::string(row.desktopShortcut) + ".lnk"}
                            : std::vector<std::string>{};
    EXPECT_EQ(desktop.Shortcuts(), made);
    EXPECT_EQ(opener.WaitForRecord().has_value(), row.opened);
}

INSTANTIATE_TEST_SUITE_P(
    Finishes, EndOfExtractionKeyboard,
    testing::Values(FinishKeysCase{"TypedNameBecomesTheShortcut",
                                   {Press("Tab"), Type("Tome 2"), Press("Enter")},
                                   "Tome 2",
                                   true},
                    FinishKeysCase{"ForbiddenCharactersAreRefusedAsTyped",
                                   {Press("Alt+N"), Type("Mon livre : tome 1?"), Press("Alt+O"),
                                    Press("Alt+T")},
                                   "Mon livre  tome 1",
                                   false},
                    FinishKeysCase{"SpaceUnchecksBothOptions",
                                   {Press("Space"), Press("Tab"), Press("Space"), Press("Enter")},
                                   nullptr,
                                   false}),
    [](const testing::TestParamInfo<FinishKeysCase>& row) { return row.param.name; });

}  // namespace
