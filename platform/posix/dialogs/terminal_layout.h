#pragma once

#include <string>
#include <vector>

#include "platform/posix/dialogs/dialog_host.h"
#include "platform/posix/dialogs/terminal_place.h"

namespace platform::posix_dialogs {

struct TerminalSize {
    int columns;
    int rows;
};

// The key help under the dialog: the keys, then what Enter presses.
struct KeyHelp {
    std::string keys;                  // ends where the default button's text follows
    std::string withoutDefaultButton;  // what Enter does when the dialog has none
};

struct TerminalScreen {
    std::vector<std::string> lines;  // with their styles, without line ends
    std::vector<int> scroll;         // the place's scroll, each kept within its text
    int boxRows;                     // the text rows each multi-line edit shows
};

// The dialog as the terminal shows it: the title, the controls in reading order with the
// focused one marked, the multi-line edits as boxes that share the rows left over, and
// the key help.
TerminalScreen LayOutDialog(const std::string& title, const std::vector<ControlState>& controls,
                            const TerminalPlace& place, TerminalSize size, const KeyHelp& help);

}  // namespace platform::posix_dialogs
