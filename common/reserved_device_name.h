#pragma once

// Windows opens a device, not a file, for a last path component whose stem is a reserved
// device name: "CON", "PRN", "AUX", "NUL", "COM1" to "COM9" or "LPT1" to "LPT9" (the
// superscripts of the Western code page, bytes B9 B2 B3, count as digits), in any letter case,
// whatever follows the first dot or colon, and with trailing blanks ignored ("con.txt", "Aux
// .livre", "lpt1:x"). Such a path names no file the program could write or test for existence, so
// the program gives it up on every platform alike.

#include <cstddef>
#include <cstring>

#include "common/ascii_text.h"

inline bool IsReservedDeviceStem(const char* stem, std::size_t length) {
    while (length > 0 && stem[length - 1] == ' ') --length;
    char lower[5] = {};
    if (length < 3 || length > 4) return false;
    for (std::size_t index = 0; index < length; ++index) lower[index] = ToAsciiLower(stem[index]);
    if (length == 3) {
        return std::strcmp(lower, "con") == 0 || std::strcmp(lower, "prn") == 0 ||
               std::strcmp(lower, "aux") == 0 || std::strcmp(lower, "nul") == 0;
    }
    const bool numbered = std::strncmp(lower, "com", 3) == 0 || std::strncmp(lower, "lpt", 3) == 0;
    const unsigned char digit = static_cast<unsigned char>(lower[3]);
    return numbered &&
           ((digit >= '1' && digit <= '9') || digit == 0xB9 || digit == 0xB2 || digit == 0xB3);
}

// Whether the last component of the path (after its last backslash or slash) names a
// reserved device.
inline bool NamesReservedDevice(const char* path) {
    const char* name = path;
    for (const char* at = path; *at != '\0'; ++at) {
        if (*at == '\\' || *at == '/') name = at + 1;
    }
    const std::size_t stemLength = std::strcspn(name, ".:");
    return IsReservedDeviceStem(name, stemLength);
}
