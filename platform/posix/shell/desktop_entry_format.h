#pragma once

#include <string>

namespace platform::posix_shell_link {

// What a Linux desktop launcher says: its name, the file it opens and its icon.
struct LauncherContents {
    std::string name;        // UTF-8
    std::string targetPath;  // UTF-8, opened with the desktop's opener
    std::string iconPath;    // UTF-8; empty for none
};

// The text of a freedesktop desktop entry that opens the target with xdg-open: every
// value escaped as desktop entries require, the target quoted as one argument of Exec.
// False when a value holds a control character that no desktop entry can carry.
bool DesktopEntryText(const LauncherContents& contents, std::string* text);

// The Exec value of a launcher that opens targetPath, as DesktopEntryText writes it.
std::string ExecValueFor(const std::string& targetPath);

// Whether a desktop entry's text opens targetPath the way this program's launchers do: its
// one Exec line is the one DesktopEntryText writes for that target.
bool DesktopEntryOpens(const std::string& text, const std::string& targetPath);

}  // namespace platform::posix_shell_link
