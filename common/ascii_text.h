#pragma once

// Byte-wise text helpers for the ANSI code page: only ASCII letters fold and only the
// six C whitespace characters count as blanks, so bytes 0x80-0xFF never change meaning.

#include <string>

inline bool IsAsciiWhitespace(char character) {
    return character == ' ' || character == '\t' || character == '\n' || character == '\v' ||
           character == '\f' || character == '\r';
}

inline char ToAsciiLower(char character) {
    return character >= 'A' && character <= 'Z' ? static_cast<char>(character - 'A' + 'a')
                                                : character;
}

inline std::string LowerAsciiLetters(std::string text) {
    for (char& character : text) character = ToAsciiLower(character);
    return text;
}

inline bool EqualsIgnoringAsciiCase(const char* left, const char* right) {
    for (;; ++left, ++right) {
        if (ToAsciiLower(*left) != ToAsciiLower(*right)) return false;
        if (*left == '\0') return true;
    }
}

// The value of a hexadecimal digit of either case, -1 for any other character.
inline int HexDigitValue(char32_t character) {
    if (character >= U'0' && character <= U'9') return static_cast<int>(character - U'0');
    if (character >= U'a' && character <= U'f') return static_cast<int>(character - U'a' + 10);
    if (character >= U'A' && character <= U'F') return static_cast<int>(character - U'A' + 10);
    return -1;
}
