/*
 * Two independent, stateless checks on file names: whether one character is refused, and a name's
 * length once its trailing dots and blanks are cut.
 */
#include "ui/file_name_characters.h"

#include <cstring>

bool IsRefusedInFileName(char32_t character) {
    // Code 0 is let through; only 1 to 0x1F count as control characters here.
    if (character >= 1 && character < 0x20) return true;
    switch (character) {
        case U'\\':
        case U'/':
        case U':':
        case U'*':
        case U'?':
        case U'"':
        case U'<':
        case U'>':
        case U'|':
            return true;
        default:
            return false;
    }
}

std::size_t LengthWithoutTrailingDotsAndBlanks(const char* name) {
    std::size_t length = std::strlen(name);
    while (length > 0 && (name[length - 1] == '.' || name[length - 1] == ' ')) --length;
    return length;
}
