// The dialog scripts of WEBBOOK_DIALOGS, read by the one parser that the posix stand-in
// follows and the Windows dialog driver plays.
#include "platform/posix/dialogs/dialog_script.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using platform::posix_dialogs::DialogAction;
using platform::posix_dialogs::DialogScript;
using platform::posix_dialogs::ParseDialogScript;

// The fields of a parsed action, the text raw, so a fault in reading escapes shows.
std::string Fields(const DialogAction& action) {
    // The Cancel case breaks out to the return after the switch, so a Cancel action gives
    // "cancel". Text is shown in brackets so that an empty or blank text is visible.
    switch (action.kind) {
        case DialogAction::Kind::Click:
            return "click " + std::to_string(action.controlId);
        case DialogAction::Kind::Text:
            return "text " + std::to_string(action.controlId) + " [" + action.text + "]";
        case DialogAction::Kind::Cancel:
            break;
    }
    return "cancel";
}

// Semicolons separate actions, and blanks around them and a trailing semicolon are allowed. Inside
// quotes, a backslash escapes a quote or a backslash, and a semicolon is plain text. Raw CR LF and
// non-ASCII bytes are kept as written. Ids from -1 to 65535 are accepted.
TEST(DialogScript, ReadsEachActionAsWritten) {
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"click 1002; click 1", {"click 1002", "click 1"}},
        {"text 1005 \"Mon livre\"; click 1", {"text 1005 [Mon livre]", "click 1"}},
        {"text 1005 \"a \\\"b\\\" \\\\ c;d\"", {"text 1005 [a \"b\" \\ c;d]"}},
        {"text 7 \"\"", {"text 7 []"}},
        {"text 7 \"un\r\ndeux é\"", {"text 7 [un\r\ndeux é]"}},
        {"  cancel ;click -1; click 65535;", {"cancel", "click -1", "click 65535"}},
        {"", {}},
    };
    for (const auto& [script, expected] : cases) {
        const DialogScript parsed = ParseDialogScript(script);
        EXPECT_EQ(parsed.error, "") << script;
        std::vector<std::string> actions;
        for (const DialogAction& action : parsed.actions) actions.push_back(Fields(action));
        EXPECT_EQ(actions, expected) << script;
    }
}

// Refused scripts include a missing or non-numeric id, no blank after the keyword, a wrong keyword
// or wrong case, and a missing semicolon. Also refused are an argument to cancel, unquoted or
// unclosed text, an escape other than quote or backslash, and an id outside -1..65535. A refused
// script keeps none of the actions parsed before the fault.
TEST(DialogScript, RefusesWhatDoesNotParse) {
    for (const char* script : {"click", "click x", "click1", "Click 1", "clic 1", "click 1 click 2",
                               "cancel 2", "text 1 abc", "text 1 \"abc", "text 1 \"a\\nb\"",
                               "text 1\"a\"", "click -2", "click 65536", "click 99999999999"}) {
        const DialogScript parsed = ParseDialogScript(script);
        EXPECT_NE(parsed.error, "") << script;
        EXPECT_TRUE(parsed.actions.empty()) << script;
    }
}

}  // namespace
