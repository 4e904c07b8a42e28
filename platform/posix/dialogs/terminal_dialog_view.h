#pragma once

#include <cstdint>

#include "platform/posix/dialogs/dialog_host.h"

namespace platform::posix_dialogs {

// Shows the dialog on the terminal (stdin and stdout) and lets a person answer it: Tab
// and the arrows move, the arrows and page keys scroll a multi-line text, Space toggles
// or presses, Enter presses the default push button, Escape sends the cancel command,
// typing edits an edit field. Returns the dialog's result, or -1 when the terminal fails.
DialogResult ShowOnTerminal(DialogHost* host, std::intptr_t initParam);

}  // namespace platform::posix_dialogs
