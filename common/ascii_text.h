#pragma once

// Byte-wise text helpers for the ANSI code page: only ASCII letters fold and only the
// six C whitespace characters count as blanks, so bytes 0x80-0xFF never change meaning.

inline bool IsAsciiWhitespace(char character) {
    return character == ' ' || character == '\t' || character == '\n' || character == '\v' ||
           character == '\f' || character == '\r';
}

inline char ToAsciiLower(char character) {
    return character >= 'A' && character <= 'Z' ? static_cast<char>(character - 'A' + 'a')
                                                : character;
}

inline bool EqualsIgnoringAsciiCase(const char* left, const char* right) {
    for (;; ++left, ++right) {
        if (ToAsciiLower(*left) != ToAsciiLower(*right)) return false;
        if (*left == '\0') return true;
    }
}
