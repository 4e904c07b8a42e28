#pragma once

// The Linux desktop launcher that goes with each shortcut file: a desktop entry beside it,
// of the same name with ".desktop", which Linux desktops open where they cannot read .lnk.

#include <string>

#include "platform/posix/shell/desktop_entry_format.h"

namespace platform::posix_shell_link {

// The launcher's path for a shortcut file's: ".lnk" replaced by ".desktop".
std::string LauncherPathFor(const std::string& linkPath);

// The shortcut's name as its file name shows it: without folder and ".lnk".
std::string ShortcutNameOf(const std::string& linkPath);

// Writes the launcher, never over an existing file (EEXIST), executable as desktops
// require of launchers, and marked trusted where the desktop keeps such marks
// (launcher_trust.h). Answers 0 or the errno; EILSEQ when a value cannot be written.
int WriteLauncher(const std::string& path, const LauncherContents& contents);

}  // namespace platform::posix_shell_link
