// The posix dialog host, driven by WEBBOOK_DIALOGS scripts as the program's dialogs are:
// a test procedure on the consent template, and small templates of its own where a case
// needs other controls.
#include "platform/posix/dialogs/dialog_host.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/dialog.h"
#include "platform/module.h"
#include "platform/posix/resources/resource_styles.h"
#include "tests/support/posix/dialog_transcript_reading.h"
#include "tests/support/temporary_folder.h"
#include "ui/center_dialog.h"
#include "ui/resource_ids.h"

namespace {

using platform::DialogResult;
using platform::WindowHandle;

// The value each run passes as the initialisation parameter. The first test checks that it arrives
// as the lParam of the initialisation message.
constexpr std::intptr_t kInitParam = 0x5EED;
constexpr unsigned kTextChanged = 0x0300;  // EN_CHANGE

// Where stderr goes while the dialog runs, put back afterwards.
class StderrCapture {
public:
    // Saves a duplicate of the current stderr, then points descriptor 2 at the file, truncating
    // it. The file's own descriptor is closed because dup2 left a copy on descriptor 2.
    explicit StderrCapture(const std::string& path) : saved_(dup(STDERR_FILENO)), path_(path) {
        const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(file, STDERR_FILENO);
        close(file);
    }
    // Puts the saved stderr back and closes the duplicate, so output after the run goes where it
    // went before.
    ~StderrCapture() {
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

private:
    int saved_;
    std::string path_;
};

// One message as the test procedure received it. The messages are kept in arrival order.
struct Message {
    std::uint32_t message;
    std::uintptr_t wParam;
    std::intptr_t lParam;
    bool lParamIsTheControl;  // for a command: lParam is the handle of the control it names
};

// What the test procedure does and saw. Continue (1) ends the dialog with 40, plus 1
// when 1001 is checked and 2 when 1002 is: the result tells the answer.
struct TestDialog {
    bool disableContinue = false;
    // When set, the procedure ends the dialog with 41 during initialisation, before any scripted
    // action.
    bool endAtInitialisation = false;
    bool checkBothAtInitialisation = false;
    std::vector<Message> messages;
    // Check state by id, taken when Continue is clicked. An id that was never read gets a
    // value-initialised 0 from operator[].
    std::map<int, unsigned> checkedAtEnd;
    std::string editTextAtEnd;
};

// The record that TestProcedure writes into. ScriptedDialog::SetUp points it at the fixture's own
// TestDialog and TearDown clears it, so TestProcedure must only run inside such a test.
TestDialog* current = nullptr;

DialogResult TestProcedure(WindowHandle dialog, std::uint32_t message, std::uintptr_t wParam,
                           std::intptr_t lParam) {
    // Every message is recorded. lParamIsTheControl is computed only for commands, by comparing
    // lParam with the handle GetDialogItem returns for the id in wParam.
    const int id = platform::CommandId(wParam);
    current->messages.push_back(
        {message, wParam, lParam,
         message == platform::kCommandMessage &&
             reinterpret_cast<WindowHandle>(lParam) == platform::GetDialogItem(dialog, id)});
    // The options act in this order: Continue is disabled, then both consent buttons are checked,
    // then the dialog is ended with 41. Initialisation returns 0 either way.
    if (message == platform::kInitDialogMessage) {
        if (current->disableContinue) {
            platform::EnableWindowInput(platform::GetDialogItem(dialog, 1), false);
        }
        if (current->checkBothAtInitialisation) {
            platform::CheckDialogButton(dialog, CONSENT_YES_BUTTON, platform::kButtonChecked);
            platform::CheckDialogButton(dialog, CONSENT_NO_BUTTON, platform::kButtonChecked);
        }
        if (current->endAtInitialisation) platform::EndModalDialog(dialog, 41);
        return 0;
    }
    // Only commands whose notification is 0, the clicks, go further. Text changes are recorded
    // above but cause nothing else.
    if (message != platform::kCommandMessage || platform::CommandNotification(wParam) != 0) {
        return 0;
    }
    // Either consent answer re-enables Continue, so a dialog started with Continue disabled can
    // still be ended after an answer.
    if (id == CONSENT_YES_BUTTON || id == CONSENT_NO_BUTTON) {
        platform::EnableWindowInput(platform::GetDialogItem(dialog, 1), true);
    } else if (id == 1) {
        // The check states of both templates' buttons are read, whichever template is running.
        for (const int control : {1001, 1002, 2001, 2002, 2003, 2004}) {
            current->checkedAtEnd[control] = platform::IsDialogButtonChecked(dialog, control);
        }
        char text[64];
        platform::ReadWindowText(platform::GetDialogItem(dialog, 2005), text, sizeof text);
        current->editTextAtEnd = text;
        // The result is 40 with neither answer checked, 41 with 1001, 42 with 1002 and 43 with
        // both.
        platform::EndModalDialog(dialog, 40 + platform::IsDialogButtonChecked(dialog, 1001) +
                                             2 * platform::IsDialogButtonChecked(dialog, 1002));
    }
    return 0;
}

// Writes CR and LF as the two-character escapes \r and \n, so each action fits on one line when
// transcripts are compared.
std::string OnOneLine(const std::string& text) {
    std::string line;
    for (const char character : text) {
        line += character == '\r'   ? std::string("\\r")
                : character == '\n' ? std::string("\\n")
                                    : std::string(1, character);
    }
    return line;
}

// The notification goes in the high 16 bits and the id in the low 16 bits: CommandWord(2005,
// 0x0300) is 0x030007D5.
std::uintptr_t CommandWord(int id, unsigned notification) {
    return (static_cast<std::uintptr_t>(notification) << 16) | static_cast<std::uintptr_t>(id);
}

// A dialog of the test's own: two groups of automatic radio buttons, a check box, an
// edit and the push button that ends it.
using platform::posix_resources::DialogControl;
// Listed in creation order. 2001 starts a group with WS_GROUP, 2002 and the static join that
// group, and 2003 starts another. None of the radio buttons has WS_TABSTOP, so the check box 2004
// is the first tab stop.
const DialogControl kGroupsControls[] = {
    {2001, "BUTTON", 0x50020009, 10, 10, 100, 10, "A1"},  // WS_GROUP, BS_AUTORADIOBUTTON
    {2002, "BUTTON", 0x50000009, 10, 20, 100, 10, "A2"},
    {-1, "STATIC", 0x50000000, 10, 30, 100, 10, "no group of its own"},
    {2003, "BUTTON", 0x50020009, 10, 40, 100, 10, "B1"},  // a new group
    {2004, "BUTTON", 0x50010003, 10, 50, 100, 10, "C"},   // BS_AUTOCHECKBOX
    {2005, "EDIT", 0x50810080, 10, 60, 100, 12, ""},
    {1, "BUTTON", 0x50010001, 10, 80, 50, 14, "Fin"},
};
// The style is WS_POPUP, WS_CAPTION, WS_SYSMENU, DS_MODALFRAME and DS_SETFONT. The title holds
// quotes and a non-ASCII letter, so the transcript's escaping shows in the snapshots.
const platform::posix_resources::DialogTemplate kGroupsTemplate = {
    900,
    0x80C800C0,
    0,
    0,
    0,
    200,
    100,
    "Groupes \"é\"",
    "MS Sans Serif",
    8,
    kGroupsControls,
    static_cast<int>(std::size(kGroupsControls))};

class ScriptedDialog : public testing::Test {
protected:
    // Points the procedure's record at this test's TestDialog and sends the transcript to a file
    // in the test's temporary folder.
    void SetUp() override {
        current = &dialog_;
        transcript_ = folder_.File("transcript.txt");
        setenv("WEBBOOK_DIALOG_TRANSCRIPT", transcript_.c_str(), 1);
    }
    // Unsets both variables and clears the record, so no script, transcript or record carries over
    // into the next test.
    void TearDown() override {
        unsetenv("WEBBOOK_DIALOGS");
        unsetenv("WEBBOOK_DIALOG_TRANSCRIPT");
        current = nullptr;
    }

    // Sets the script, sends stderr to errors.txt for this run only, and shows the consent
    // template from the program's resources through the platform call.
    DialogResult Run(const std::string& script) {
        setenv("WEBBOOK_DIALOGS", script.c_str(), 1);
        StderrCapture capture(folder_.File("errors.txt"));
        return platform::ShowModalDialog(platform::GetProgramModule(), CONSENT_DIALOG,
                                         TestProcedure, kInitParam);
    }

    // Runs the test's own groups template through the host directly, because that template is not
    // among the program's resources.
    DialogResult RunGroups(const std::string& script) {
        setenv("WEBBOOK_DIALOGS", script.c_str(), 1);
        StderrCapture capture(folder_.File("errors.txt"));
        return platform::posix_dialogs::RunModalDialog(kGroupsTemplate, TestProcedure, kInitParam);
    }

    std::string Errors() const { return ReadTextFile(folder_.File("errors.txt")); }
    // Each action on a line of its own, whatever line ends its text holds, then the
    // dialog as it stood, and a blank line.
    std::string Transcript() const {
        // Any error from reading the transcript is appended after the entries, so a test that
        // compares the whole text also sees the error.
        const DialogTranscriptReading reading = ReadDialogTranscript(transcript_);
        std::string text;
        for (const TranscriptEntry& entry : reading.entries) {
            text += OnOneLine(entry.action) + "\n";
            for (const std::string& line : entry.snapshot) text += line + "\n";
            text += "\n";
        }
        return text + reading.error;
    }

    TestDialog dialog_;
    TemporaryFolder folder_;
    std::string transcript_;
};

TEST_F(ScriptedDialog, DeliversInitialisationThenEachClickAsWindowsDoes) {
    // The clicks are 1001, then 1002, then Continue. Only 1002 is left checked, so the result is
    // 40 + 2.
    EXPECT_EQ(Run("click 1001; click 1002; click 1"), 42);
    EXPECT_EQ(Errors(), "");
    ASSERT_EQ(dialog_.messages.size(), 4u);
    EXPECT_EQ(dialog_.messages[0].message, platform::kInitDialogMessage);
    EXPECT_EQ(dialog_.messages[0].lParam, kInitParam);
    const int ids[] = {1001, 1002, 1};
    for (int index = 0; index < 3; ++index) {
        const Message& command = dialog_.messages[static_cast<std::size_t>(index) + 1];
        SCOPED_TRACE(ids[index]);
        EXPECT_EQ(command.message, platform::kCommandMessage);
        EXPECT_EQ(command.wParam, CommandWord(ids[index], 0));
        EXPECT_TRUE(command.lParamIsTheControl);
    }
    // Clicking 1002 unchecked 1001, its group's other radio button.
    EXPECT_EQ(dialog_.checkedAtEnd[1001], platform::kButtonUnchecked);
    EXPECT_EQ(dialog_.checkedAtEnd[1002], platform::kButtonChecked);
}

TEST_F(ScriptedDialog, RadioButtonsUncheckOnlyTheirOwnGroup) {
    // 2003 is checked first and stays checked, because its group is separate. Clicking 2001 and
    // then 2002 leaves only 2002 checked in the first group, and three clicks leave the check box
    // checked. No consent button is in this template, so the result is 40.
    EXPECT_EQ(RunGroups("click 2003; click 2001; click 2002; click 2004; click 2004; click 2004; "
                        "click 1"),
              40);
    EXPECT_EQ(Errors(), "");
    EXPECT_EQ(dialog_.checkedAtEnd[2001], platform::kButtonUnchecked);
    EXPECT_EQ(dialog_.checkedAtEnd[2002], platform::kButtonChecked);
    EXPECT_EQ(dialog_.checkedAtEnd[2003], platform::kButtonChecked);  // another group
    EXPECT_EQ(dialog_.checkedAtEnd[2004], platform::kButtonChecked);  // toggled three times
}

TEST_F(ScriptedDialog, CheckDialogButtonTouchesNoOtherButtonAndSendsNothing) {
    dialog_.checkBothAtInitialisation = true;
    // Both consent buttons checked at initialisation give 40 + 1 + 2. Checking them by call sends
    // no command.
    EXPECT_EQ(Run("click 1"), 43);
    ASSERT_EQ(dialog_.messages.size(), 2u);  // the initialisation and Continue only
}

TEST_F(ScriptedDialog, AClickOnADisabledControlDoesNothing) {
    dialog_.disableContinue = true;
    // The first click on the disabled Continue sends nothing. The click on 1002 re-enables
    // Continue, and the next click ends the dialog with 42.
    EXPECT_EQ(Run("click 1; click 1002; click 1"), 42);
    ASSERT_EQ(dialog_.messages.size(), 3u);
    EXPECT_EQ(dialog_.messages[1].wParam, CommandWord(1002, 0));
    EXPECT_EQ(dialog_.messages[2].wParam, CommandWord(1, 0));
}

TEST_F(ScriptedDialog, CancelSendsCommandTwoAndTheDialogStaysOpen) {
    // Cancel arrives as command 2 and does not end the dialog. Continue with neither answer
    // checked then gives 40.
    EXPECT_EQ(Run("cancel; click 1"), 40);
    ASSERT_EQ(dialog_.messages.size(), 3u);
    EXPECT_EQ(dialog_.messages[1].message, platform::kCommandMessage);
    EXPECT_EQ(dialog_.messages[1].wParam, CommandWord(platform::kCancelCommand, 0));
    EXPECT_EQ(dialog_.messages[1].lParam, 0);  // the dialog has no control 2
}

TEST_F(ScriptedDialog, EndingWhileInitialisingTakesNoAction) {
    dialog_.endAtInitialisation = true;
    // The dialog ended during initialisation with 41, so the scripted click is never taken and no
    // snapshot is written.
    EXPECT_EQ(Run("click 1001"), 41);
    EXPECT_EQ(dialog_.messages.size(), 1u);
    EXPECT_EQ(Transcript(), "");
    EXPECT_EQ(Errors(), "");
}

TEST_F(ScriptedDialog, TextReplacesAnEnabledEditAndTellsTheProcedure) {
    // Inside the script's string, backslash-quote is an escaped quote. The edit receives Mon
    // "livre" é, and the procedure gets one change notification.
    EXPECT_EQ(RunGroups("text 2005 \"Mon \\\"livre\\\" é\"; click 1"), 40);
    EXPECT_EQ(dialog_.editTextAtEnd, "Mon \"livre\" é");
    ASSERT_EQ(dialog_.messages.size(), 3u);
    EXPECT_EQ(dialog_.messages[1].wParam, CommandWord(2005, kTextChanged));
    EXPECT_TRUE(dialog_.messages[1].lParamIsTheControl);
}

TEST_F(ScriptedDialog, TranscriptShowsTheDialogBeforeEachAction) {
    // The spacing around the separators varies. Each action's own text, including the two spaces
    // before the quote, is kept in the transcript.
    EXPECT_EQ(RunGroups("click 2004 ;text 2005  \"a\\\\b\";  click 1"), 40);
    const std::string before =
        "dialog \"Groupes \\\"é\\\"\"\n"
        "2001 BUTTON enabled unchecked \"A1\"\n"
        "2002 BUTTON enabled unchecked \"A2\"\n"
        "-1 STATIC enabled - \"no group of its own\"\n"
        "2003 BUTTON enabled unchecked \"B1\"\n";
    // Each snapshot shows the dialog before its action. The check box shows as checked from the
    // second snapshot on, and the edit's text appears only in the third.
    EXPECT_EQ(Transcript(), "click 2004\n" + before +
                                "2004 BUTTON enabled unchecked \"C\"\n"
                                "2005 EDIT enabled - \"\"\n"
                                "1 BUTTON enabled - \"Fin\"\n"
                                "\n"
                                "text 2005  \"a\\\\b\"\n" +
                                before +
                                "2004 BUTTON enabled checked \"C\"\n"
                                "2005 EDIT enabled - \"\"\n"
                                "1 BUTTON enabled - \"Fin\"\n"
                                "\n"
                                "click 1\n" +
                                before +
                                "2004 BUTTON enabled checked \"C\"\n"
                                "2005 EDIT enabled - \"a\\\\b\"\n"
                                "1 BUTTON enabled - \"Fin\"\n"
                                "\n");
}

TEST_F(ScriptedDialog, TranscriptEscapesLineEndsAndShowsDisabledControls) {
    dialog_.disableContinue = true;
    // The script's string holds a real CR LF. The transcript shows it as \r\n in the action line
    // and in the edit's snapshot. 1001 re-enables Continue, so the result is 41.
    EXPECT_EQ(Run("text 1000 \"un\r\ndeux\"; click 1001; click 1"), 41);
    const std::string transcript = Transcript();
    EXPECT_NE(transcript.find("\n1 BUTTON disabled - \"&Continuer\"\n"), std::string::npos);
    EXPECT_NE(transcript.find("\n1000 EDIT enabled - \"un\\r\\ndeux\"\n"), std::string::npos);
    EXPECT_EQ(transcript.rfind("text 1000 \"un\\r\\ndeux\"\n", 0), 0u) << transcript;
}

TEST_F(ScriptedDialog, AScriptThatDoesNotParseFailsTheDialogAndSaysWhere) {
    const struct {
        const char* script;
        const char* where;
    } cases[] = {
        {"klick 1", "column 1:"},          {"click", "column 6:"},
        {"click 1 2", "column 9:"},        {"click 1; dance", "column 10:"},
        {"text 1000 \"abc", "column 11:"}, {"text 1000 \"a\\qb\"", "column 13:"},
        {"click 70000", "column 7:"},
    };
    // Each column is 1-based and marks where parsing stopped. In order: the unknown word, one past
    // the end where the id is missing, the extra 2, the second action's word, the opening quote of
    // the unterminated string, the bad escape's backslash, and the out-of-range id.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        dialog_.messages.clear();
        // A script that does not parse makes the run return -1 before the dialog is created.
        EXPECT_EQ(Run(c.script), -1);
        EXPECT_TRUE(dialog_.messages.empty());  // the dialog was never made
        const std::string errors = Errors();
        EXPECT_NE(errors.find("does not parse"), std::string::npos) << errors;
        EXPECT_NE(errors.find(c.where), std::string::npos) << errors;
    }
}

TEST_F(ScriptedDialog, AScriptThatEndsWhileTheDialogIsOpenFailsIt) {
    // The script ends after one click while the dialog is still open. The procedure got the
    // initialisation and that click, and the run returns -1.
    EXPECT_EQ(Run("click 1001"), -1);
    EXPECT_EQ(dialog_.messages.size(), 2u);
    EXPECT_NE(Errors().find("still open"), std::string::npos) << Errors();
}

TEST_F(ScriptedDialog, AnActionOnAControlThatCannotTakeItFailsTheDialog) {
    // 1234 is not a control of the consent dialog, and control 1 is a button rather than an edit,
    // so neither action can be taken.
    EXPECT_EQ(Run("click 1234"), -1);
    EXPECT_NE(Errors().find("no control 1234"), std::string::npos) << Errors();
    EXPECT_EQ(Run("text 1 \"x\""), -1);
    EXPECT_NE(Errors().find("not an edit"), std::string::npos) << Errors();
}

TEST_F(ScriptedDialog, WithoutScriptOrTerminalTheDialogCannotBeCreated) {
    // With no script, stdin is pointed at /dev/null for the call so that no terminal is available,
    // and it is restored afterwards.
    unsetenv("WEBBOOK_DIALOGS");
    const int savedInput = dup(STDIN_FILENO);
    const int nothing = open("/dev/null", O_RDONLY);
    dup2(nothing, STDIN_FILENO);
    close(nothing);
    DialogResult result = 0;
    {
        StderrCapture capture(folder_.File("errors.txt"));
        result = platform::ShowModalDialog(platform::GetProgramModule(), CONSENT_DIALOG,
                                           TestProcedure, kInitParam);
    }
    dup2(savedInput, STDIN_FILENO);
    close(savedInput);
    EXPECT_EQ(result, -1);
    EXPECT_TRUE(dialog_.messages.empty());
    EXPECT_NE(Errors().find("no terminal"), std::string::npos) << Errors();
    // An id with no template also returns -1.
    EXPECT_EQ(platform::ShowModalDialog(platform::GetProgramModule(), 4242, TestProcedure, 0), -1);
}

// Geometry and handles, seen from inside a dialog procedure.
struct GeometrySeen {
    platform::WindowRectangle atStart;
    platform::WindowRectangle centred;
    platform::WindowRectangle buttonCentred;
    int screenWidth = 0;
    int screenHeight = 0;
    WindowHandle dialog = nullptr;
    WindowHandle button = nullptr;
    // Stays -1 until the procedure reads the cut text.
    int cutTextLength = -1;
    std::string cutText;
} geometry;

DialogResult GeometryProcedure(WindowHandle dialog, std::uint32_t message, std::uintptr_t,
                               std::intptr_t) {
    if (message != platform::kInitDialogMessage) return 0;
    geometry.dialog = dialog;
    geometry.button = platform::GetDialogItem(dialog, 1);
    platform::GetWindowRectangle(dialog, &geometry.atStart);
    geometry.screenWidth = platform::PrimaryScreenWidth();
    geometry.screenHeight = platform::PrimaryScreenHeight();
    // CenterDialog runs between the two rectangle reads, so atStart holds the template's placement
    // and centred holds the result.
    CenterDialog(dialog);
    platform::GetWindowRectangle(dialog, &geometry.centred);
    platform::GetWindowRectangle(geometry.button, &geometry.buttonCentred);
    // "été" is five bytes: four fit in a buffer of five, but only whole characters go.
    WindowHandle notice = platform::GetDialogItem(dialog, CONSENT_NOTICE_EDIT);
    platform::WriteWindowText(notice, "été");
    char cut[5];
    geometry.cutTextLength = platform::ReadWindowText(notice, cut, sizeof cut);
    geometry.cutText = cut;
    // The procedure ends the dialog with 7 during initialisation, so the scripted click is never
    // taken.
    platform::EndModalDialog(dialog, 7);
    return 0;
}

TEST(DialogGeometry, DialogUnitsBecomePixelsAndMovesAreKept) {
    setenv("WEBBOOK_DIALOGS", "click 1", 1);
    EXPECT_EQ(platform::ShowModalDialog(platform::GetProgramModule(), CONSENT_DIALOG,
                                        GeometryProcedure, 0),
              7);
    unsetenv("WEBBOOK_DIALOGS");
    // The posix host reports a primary screen of 1024 x 768.
    EXPECT_EQ(geometry.screenWidth, 1024);
    EXPECT_EQ(geometry.screenHeight, 768);
    // 300 x 305 dialog units with 6 x 13 pixel base units, a 3-pixel frame and a
    // 19-pixel caption.
    EXPECT_EQ(geometry.atStart.left, 0);
    EXPECT_EQ(geometry.atStart.top, 0);
    // Width: 300 * 6 / 4 = 450, plus two 3-pixel frames, is 456. Height: 305 * 13 / 8 = 495.625,
    // rounded to 496, plus the 19-pixel caption and two frames, is 521.
    EXPECT_EQ(geometry.atStart.right, 456);
    EXPECT_EQ(geometry.atStart.bottom, 521);
    // Centring gives (1024 - 456) / 2 = 284 and (768 - 521) / 2 = 123.
    EXPECT_EQ(geometry.centred.left, (1024 - 456) / 2);
    EXPECT_EQ(geometry.centred.top, (768 - 521) / 2);
    EXPECT_EQ(geometry.centred.right - geometry.centred.left, 456);
    EXPECT_EQ(geometry.centred.bottom - geometry.centred.top, 521);
    // Continue, at 120, 280 dialog units in the client area, moved with its dialog.
    EXPECT_EQ(geometry.buttonCentred.left, geometry.centred.left + 3 + 180);
    EXPECT_EQ(geometry.buttonCentred.top, geometry.centred.top + 3 + 19 + 455);
    // Three bytes are kept: the two-byte é and t. The second é would not fit together with the
    // NUL.
    EXPECT_EQ(geometry.cutTextLength, 3);
    EXPECT_EQ(geometry.cutText, "ét");
}

TEST(DialogHandles, HandlesOfAnEndedDialogAreRefused) {
    setenv("WEBBOOK_DIALOGS", "click 1", 1);
    platform::ShowModalDialog(platform::GetProgramModule(), CONSENT_DIALOG, GeometryProcedure, 0);
    unsetenv("WEBBOOK_DIALOGS");
    ASSERT_NE(geometry.dialog, nullptr);
    platform::WindowRectangle rectangle;
    // After the dialog has ended, each call on its handle or on its button's handle fails.
    EXPECT_FALSE(platform::GetWindowRectangle(geometry.dialog, &rectangle));
    EXPECT_FALSE(platform::EndModalDialog(geometry.dialog, 1));
    EXPECT_EQ(platform::GetDialogItem(geometry.dialog, 1), nullptr);
    EXPECT_FALSE(platform::WriteWindowText(geometry.button, "x"));
    EXPECT_FALSE(platform::CheckDialogButton(geometry.dialog, 1001, platform::kButtonChecked));
    char text[8] = "X";
    EXPECT_EQ(platform::ReadWindowText(geometry.button, text, sizeof text), 0);
    // Even when the read is refused, the buffer is left holding an empty string.
    EXPECT_STREQ(text, "");
}

// Asks for the dialog manager's focus when initialised with 1; otherwise fills the edit,
// selects part of it backwards and gives it the focus itself.
DialogResult FocusingProcedure(WindowHandle dialog, std::uint32_t message, std::uintptr_t,
                               std::intptr_t lParam) {
    if (message != platform::kInitDialogMessage) return 0;
    if (lParam == 1) return 1;
    const WindowHandle edit = platform::GetDialogItem(dialog, 2005);
    platform::WriteWindowText(edit, "abcdef");
    // A start of 5 and an end of 2 give the selection backwards. The host stores it as 2 to 5.
    platform::SetEditSelection(edit, 5, 2);
    platform::SetKeyboardFocus(edit);
    return 0;
}

TEST(DialogFocus, InitialisationLeavesTheFocusToTheProcedureOrElseTheFirstTabStop) {
    // The host is driven directly, without a script. Initialise delivers the initialisation
    // message with the given lParam.
    platform::posix_dialogs::DialogHost byManager(kGroupsTemplate, FocusingProcedure);
    byManager.Initialise(1);
    ASSERT_NE(byManager.Focus(), nullptr);
    // The procedure returned 1, so the host chose the focus. Neither the radio buttons nor the
    // static has WS_TABSTOP, so the first tab stop is the check box 2004.
    EXPECT_EQ(byManager.Focus()->id, 2004);

    platform::posix_dialogs::DialogHost byProcedure(kGroupsTemplate, FocusingProcedure);
    byProcedure.Initialise(0);
    ASSERT_NE(byProcedure.Focus(), nullptr);
    // The procedure gave the focus to the edit and returned 0, so the host left the focus there.
    EXPECT_EQ(byProcedure.Focus()->id, 2005);
}

TEST(DialogFocus, AnEditsSelectionIsSetAsEditControlsTakeIt) {
    platform::posix_dialogs::DialogHost host(kGroupsTemplate, FocusingProcedure);
    host.Initialise(0);
    platform::posix_dialogs::ControlState* edit = host.FindControl(2005);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->selectionStart, 2u);  // given backwards
    EXPECT_EQ(edit->selectionEnd, 5u);
    const struct {
        int start;
        int end;
        std::size_t selectionStart;
        std::size_t selectionEnd;
    } cases[] = {
        {0, -1, 0, 6},   // all
        {-1, 0, 6, 6},   // the selection dropped, the caret kept
        {3, 100, 3, 6},  // past the end
        {4, 4, 4, 4},    // the caret alone
        {0, 0, 0, 0},
    };
    // Each case starts from the previous case's selection. An end of -1 or past the text means the
    // text's end, here 6. A start of -1 drops the selection and keeps the caret where it was.
    for (const auto& selection : cases) {
        platform::SetEditSelection(&edit->window, selection.start, selection.end);
        EXPECT_EQ(edit->selectionStart, selection.selectionStart) << selection.start;
        EXPECT_EQ(edit->selectionEnd, selection.selectionEnd) << selection.start;
    }
    platform::SetEditSelection(&edit->window, 1, 3);
    platform::WriteWindowText(&edit->window, "new");  // new text puts the caret at its start
    EXPECT_EQ(edit->selectionStart, 0u);
    EXPECT_EQ(edit->selectionEnd, 0u);
}

}  // namespace

namespace {

// The predicate given to RemoveEditCharacters: only colons are removed.
bool IsColon(char32_t character) { return character == U':'; }

// The calls behind the dialogs' keyboard use, as Windows answers them: a radio button's tab
// stop follows its check, an edit says each change of its text, characters are removed
// with the caret kept after the same ones, and the close command is greyed.
TEST_F(ScriptedDialog, TabStopsEditChangesAndTheCloseCommandAsWindowsHasThem) {
    platform::posix_dialogs::DialogHost host(kGroupsTemplate, TestProcedure);
    host.Initialise(kInitParam);
    const WindowHandle dialog = host.Handle();
    // Reads the WS_TABSTOP bit straight from the host's control state.
    const auto tabStop = [&](int id) {
        return (host.FindControl(id)->style & platform::posix_resources::kTabStopStyle) != 0;
    };
    EXPECT_FALSE(tabStop(2001));
    // Checking a radio button by call gives it the tab stop. The click on 2002 then moves the tab
    // stop from 2001 to 2002, and SetTabStop sets it on 2001 again.
    platform::CheckDialogButton(dialog, 2001, platform::kButtonChecked);
    EXPECT_TRUE(tabStop(2001));
    EXPECT_EQ(host.Click(2002), platform::posix_dialogs::ActionOutcome::Done);
    EXPECT_FALSE(tabStop(2001));
    EXPECT_TRUE(tabStop(2002));
    platform::SetTabStop(platform::GetDialogItem(dialog, 2001), true);
    EXPECT_TRUE(tabStop(2001));

    const WindowHandle edit = platform::GetDialogItem(dialog, 2005);
    dialog_.messages.clear();
    // Writing the text sends exactly one change notification, carrying the edit's id.
    EXPECT_TRUE(platform::WriteWindowText(edit, "a:b:c"));
    ASSERT_EQ(dialog_.messages.size(), 1u);
    EXPECT_EQ(dialog_.messages[0].wParam, CommandWord(2005, kTextChanged));
    platform::SetEditSelection(edit, 4, 4);  // after "a:b:"
    EXPECT_TRUE(platform::RemoveEditCharacters(edit, IsColon));
    EXPECT_EQ(host.FindControl(2005)->text, "abc");
    // With the caret at 4, after "a:b:", the two colons before it are removed, so the caret ends
    // at 2, after "ab".
    EXPECT_EQ(host.FindControl(2005)->selectionStart, 2u);
    EXPECT_EQ(host.FindControl(2005)->selectionEnd, 2u);
    // With no colon left to remove, the call returns false.
    EXPECT_FALSE(platform::RemoveEditCharacters(edit, IsColon));

    // The close command starts enabled, and DisableCloseCommand greys it.
    EXPECT_FALSE(host.CloseDisabled());
    platform::DisableCloseCommand(dialog);
    EXPECT_TRUE(host.CloseDisabled());
}

}  // namespace
