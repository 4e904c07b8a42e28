#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Files, folders and shortcuts at paths of any name, which the code page may not hold:
// std::filesystem paths, and texts in UTF-8.

void WriteFileAt(const std::filesystem::path& path, const std::string& content);
std::string ReadFileAt(const std::filesystem::path& path);

// Every file below the folder, as "folder/name" in UTF-8, sorted.
std::vector<std::string> FilesBelow(const std::filesystem::path& folder);

// Whether a path in UTF-8, in any form that the platform opens (on Windows a short one),
// names the file or folder at path.
bool NamesSameFile(const std::string& utf8Path, const std::filesystem::path& path);

// The target of a shortcut as lnkinfo reads it (in UTF-8); what lnkinfo said when it read
// none.
std::string ShortcutTarget(const std::filesystem::path& shortcut);

// The target of a desktop shortcut as the platform's desktop reads it: a .lnk's as
// ShortcutTarget, a Linux launcher's as ReadDesktopShortcut (test_desktop.h).
std::string DesktopShortcutTarget(const std::filesystem::path& shortcut);

// Whether a shortcut's target as ShortcutTarget read it is the file.
bool TargetIs(const std::string& target, const std::filesystem::path& file);
