#pragma once

// A name Windows cannot give a file: one holding \ / : * ? " < > | or a control
// character, or ending in a dot or a blank (Windows drops those, so the file made would
// have another name). A colon would even name a stream of another file. The program
// refuses such a name on every platform alike, so a book tried on Linux fails as on
// Windows. The rule reads characters.

#include <string_view>

inline bool IsNameWindowsCannotHold(std::u16string_view name) {
    if (name.empty()) return false;
    for (const char16_t character : name) {
        if (character < 0x20 ||
            std::u16string_view(u"\\/:*?\"<>|").find(character) != std::u16string_view::npos) {
            return true;
        }
    }
    return name.back() == u'.' || name.back() == u' ';
}

// The same rule for the last component of a path (after its last backslash or slash).
inline bool LastNameWindowsCannotHold(std::u16string_view path) {
    const std::size_t separator = path.find_last_of(u"\\/");
    return IsNameWindowsCannotHold(
        separator == std::u16string_view::npos ? path : path.substr(separator + 1));
}
