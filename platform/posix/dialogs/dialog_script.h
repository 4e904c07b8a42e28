#pragma once

#include <string>
#include <vector>

// The dialog scripts of WEBBOOK_DIALOGS: actions separated by ";", each
//   click ID          a person's click on a control
//   text ID "..."     a person replacing an edit field's text (\" and \\ inside the quotes)
//   cancel            the cancel command of Escape, Alt+F4 and the close box
namespace platform::posix_dialogs {

struct DialogAction {
    enum class Kind { Click, Text, Cancel };
    Kind kind;
    int controlId = 0;
    std::string text;     // for Text
    std::string written;  // the action as the script writes it
};

struct DialogScript {
    std::vector<DialogAction> actions;
    std::string error;  // empty when the script parsed; else what is wrong and where
};

DialogScript ParseDialogScript(const std::string& script);

}  // namespace platform::posix_dialogs
