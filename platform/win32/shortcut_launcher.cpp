#include "platform/shortcut_launcher.h"

namespace platform {

// The Windows shell opens the .lnk itself: no launcher goes with it.
bool ShortcutLauncherPath(const char*, std::string*) { return false; }

bool LauncherOpens(const std::string&, const char*) { return false; }

}  // namespace platform
