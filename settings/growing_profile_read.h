#pragma once

#include <cstdint>
#include <memory>

// One read of a section list, a key list or a value through the platform's profile
// reader, into a heap buffer that grows until the text fits.
struct GrowingProfileRead {
    std::unique_ptr<char[]> buffer;  // null when no buffer could be allocated
    std::uint32_t capacity = 0;
    std::uint32_t count = 0;
    bool found = false;  // false when the text read as the not-found sentinel

    bool allocated() const { return buffer != nullptr; }
};

// The text passed as the default of every read; reading it back means "not found".
inline constexpr char kNotFoundSentinel[] = "not_found_error";

GrowingProfileRead ReadGrowing(const char* section, const char* key, const char* path);

// The capacity of the retry after a read that filled a buffer of the given capacity:
// steps of 256 bytes up to 64 KB, doubling beyond, so a huge value costs linear time.
std::uint32_t NextReadCapacity(std::uint32_t capacity);
