#pragma once

// Windows opens a device, not a file, for a last path component whose stem is a reserved
// device name: "CON", "PRN", "AUX", "NUL", "COM0" to "COM9", "LPT0" to "LPT9" (the
// superscripts one, two and three count as digits), "CONIN$" or "CONOUT$", in any letter
// case, whatever follows the first dot or colon, and with trailing blanks ignored ("con.txt",
// "Aux .livre", "lpt1:x", "CONOUT$.log"). Such a path names no file the program could write,
// read or test for existence, so the program gives it up on every platform alike. The rule
// reads characters, so that a byte the code page reads as a letter is never taken for a digit.

#include <cstddef>
#include <string_view>

inline bool IsReservedDeviceStem(std::u16string_view stem) {
    while (!stem.empty() && stem.back() == u' ') stem.remove_suffix(1);
    if (stem.size() < 3 || stem.size() > 7) return false;
    char lower[8] = {};
    for (std::size_t index = 0; index < stem.size(); ++index) {
        char16_t character = stem[index];
        if (character >= u'A' && character <= u'Z') character = character - u'A' + u'a';
        if (character == u'\u00B9') character = u'1';
        if (character == u'\u00B2') character = u'2';
        if (character == u'\u00B3') character = u'3';
        // Every character of a device name is ASCII once its superscripts are read as digits.
        if (character > 0x7F) return false;
        lower[index] = static_cast<char>(character);
    }
    const std::string_view name(lower, stem.size());
    if (name == "con" || name == "prn" || name == "aux" || name == "nul" || name == "conin$" ||
        name == "conout$") {
        return true;
    }
    return name.size() == 4 && (name.substr(0, 3) == "com" || name.substr(0, 3) == "lpt") &&
           name[3] >= '0' && name[3] <= '9';
}

// Whether the last component of the path (after its last backslash or slash) names a
// reserved device.
inline bool NamesReservedDevice(std::u16string_view path) {
    const std::size_t separator = path.find_last_of(u"\\/");
    const std::u16string_view name =
        separator == std::u16string_view::npos ? path : path.substr(separator + 1);
    return IsReservedDeviceStem(name.substr(0, name.find_first_of(u".:")));
}
