#pragma once

#include <string>

namespace platform::posix_folders {

// The folder that stands for the Windows desktop: WEBBOOK_DESKTOP_DIR, else the XDG
// desktop folder (XDG_DESKTOP_DIR in the user-dirs file), else ~/Desktop. Absolute.
// False, with the reason, when no folder can be named.
bool DesktopFolder(std::string* folder, std::string* reason);

// True when the file at path is in the desktop folder, however either is spelt.
bool InDesktopFolder(const std::string& path);

// The value of XDG_DESKTOP_DIR in the text of a user-dirs file, with $HOME expanded; false
// when the text sets none that names an absolute folder.
bool DesktopFolderInUserDirs(const std::string& text, const std::string& home, std::string* folder);

}  // namespace platform::posix_folders
