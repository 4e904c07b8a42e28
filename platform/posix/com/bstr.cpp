#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/com_objects.h"

// Laid out as on Windows: the byte length in the four bytes before the text, and a NUL
// unit after it. Allocated with malloc, so a string made by a component's own copy of
// this file is freed by the program's.
namespace platform {
namespace {

constexpr std::size_t kPrefixSize = sizeof(std::uint32_t);

unsigned char* Start(Bstr text) { return reinterpret_cast<unsigned char*>(text) - kPrefixSize; }

}  // namespace

Bstr AllocateBstr(const char16_t* text, std::uint32_t length) {
    if (length > (std::numeric_limits<std::uint32_t>::max() - kPrefixSize) / 2 - 1) return nullptr;
    const std::uint32_t byteLength = length * 2;
    auto* start = static_cast<unsigned char*>(std::malloc(kPrefixSize + byteLength + 2));
    if (start == nullptr) return nullptr;
    std::memcpy(start, &byteLength, kPrefixSize);
    auto* characters = reinterpret_cast<char16_t*>(start + kPrefixSize);
    if (text != nullptr) {
        std::memcpy(characters, text, byteLength);
    } else {
        std::memset(characters, 0, byteLength);
    }
    characters[length] = u'\0';
    return characters;
}

void FreeBstr(Bstr text) {
    if (text != nullptr) std::free(Start(text));
}

std::uint32_t BstrLength(Bstr text) {
    if (text == nullptr) return 0;
    std::uint32_t byteLength = 0;
    std::memcpy(&byteLength, Start(text), kPrefixSize);
    return byteLength / 2;
}

}  // namespace platform
