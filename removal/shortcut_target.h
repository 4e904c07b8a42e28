#pragma once

#include <string>

// What a file at a shortcut's name leads to, read through the shell's own link object.
enum class ShortcutLook {
    kMissing,     // no file of that name
    kTarget,      // a shortcut; *target is what it leads to (empty when nothing)
    kNoShortcut,  // a folder, or a file the shell does not read as a shortcut
    kUnreadable,  // there, but it cannot be read now; *why says so
};

ShortcutLook LookAtShortcut(const char* path, std::string* target, std::string* why);
