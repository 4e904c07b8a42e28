#include "platform/desktop_shell.h"

namespace platform {

// A posix program opens the book as the user it runs as, as it always has.
bool IsProcessElevated() { return false; }

bool OpenWithDesktopShell(const char* /*file*/) { return false; }

}  // namespace platform
