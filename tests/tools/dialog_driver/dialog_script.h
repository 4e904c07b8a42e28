#pragma once

#include <string>
#include <vector>

namespace dialog_driver {

// One step of a dialog script, the language that WEBBOOK_DIALOGS speaks on posix:
// `click ID`, `text ID "..."` (with \" and \\ inside the quotes) or `cancel`, the steps
// separated by ";".
struct ScriptAction {
    enum class Kind { Click, Text, Cancel };
    Kind kind = Kind::Cancel;
    int controlId = 0;
    std::string text;  // UTF-8, for Text
};

struct DialogScript {
    std::vector<ScriptAction> actions;
    std::string error;  // empty when the whole script parsed
};

DialogScript ParseDialogScript(const std::string& script);

// The action as a script writes it, for messages.
std::string DescribeAction(const ScriptAction& action);

}  // namespace dialog_driver
