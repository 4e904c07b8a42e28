#pragma once

#include <string>

namespace platform {

// The launcher that goes with a shortcut file where the desktop cannot open .lnk files
// (Linux: the desktop entry of the same name, ".desktop" for ".lnk"). False where the
// platform makes none (Windows).
bool ShortcutLauncherPath(const char* linkPath, std::string* launcherPath);

// Whether a launcher's text opens the target file (a full Windows path, as the program
// joins it) the way the program's own launchers do. Always false where there are none.
bool LauncherOpens(const std::string& launcherText, const char* targetPath);

}  // namespace platform
