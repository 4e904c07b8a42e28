#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A digest of bytes as sixteen hexadecimal digits (64-bit FNV-1a): what tells the file a run
// wrote from one changed since, kept as short text. Made to tell a change apart, not to stand
// against one made to pass.
inline std::string DigestText(std::string_view bytes) {
    std::uint64_t digest = 0xCBF29CE484222325;
    for (const char byte : bytes) {
        digest ^= static_cast<unsigned char>(byte);
        digest *= 0x100000001B3;
    }
    constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text(16, '0');
    for (int index = 15; index >= 0; --index, digest >>= 4) text[index] = kDigits[digest & 0xF];
    return text;
}

// The bytes a text-mode write stores for text: each line feed as CR LF.
inline std::string TextModeBytes(std::string_view text) {
    std::string stored;
    stored.reserve(text.size() + text.size() / 16);
    for (const char character : text) {
        if (character == '\n') stored += '\r';
        stored += character;
    }
    return stored;
}
