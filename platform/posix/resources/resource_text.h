#pragma once

#include <cstddef>
#include <cstring>

namespace platform::posix_resources {

// Copies text into a caller's buffer as LoadStringA and GetWindowTextA do: at most
// bufferSize - 1 bytes and a NUL, returning the count. A cut never splits a UTF-8
// sequence, as the conversion to a multi-byte code page never splits a character.
inline int CopyTextToBuffer(const char* text, std::size_t length, char* buffer, int bufferSize) {
    if (buffer == nullptr || bufferSize <= 0) return 0;
    if (length > static_cast<std::size_t>(bufferSize) - 1) {
        length = static_cast<std::size_t>(bufferSize) - 1;
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
    }
    if (length > 0) std::memcpy(buffer, text, length);
    buffer[length] = '\0';
    return static_cast<int>(length);
}

}  // namespace platform::posix_resources
