/*
 * Reads a profile value or list into a heap buffer, retrying with a larger one while the read may
 * have been cut.
 */
#include "settings/growing_profile_read.h"

#include <limits>
#include <new>

#include "common/ascii_text.h"
#include "platform/profile.h"

namespace {

// Sixteen bytes hold the 15-character sentinel and its terminator, so a not-found answer fits the
// first try.
constexpr std::uint32_t kFirstCapacity = sizeof(kNotFoundSentinel);  // 16
constexpr std::uint32_t kCapacityStep = 256;
constexpr std::uint32_t kLinearGrowthLimit = 64 * 1024;

}  // namespace

std::uint32_t NextReadCapacity(std::uint32_t capacity) {
    if (capacity < kLinearGrowthLimit) return capacity + kCapacityStep;
    // Doubling past half the range would overflow, so the capacity pins at the largest value,
    // where ReadGrowing stops retrying.
    if (capacity > std::numeric_limits<std::uint32_t>::max() / 2) {
        return std::numeric_limits<std::uint32_t>::max();
    }
    return capacity * 2;
}

GrowingProfileRead ReadGrowing(const char* section, const char* key, const char* path) {
    GrowingProfileRead read;
    read.capacity = kFirstCapacity;
    for (;;) {
        read.buffer.reset(new (std::nothrow) char[read.capacity]);
        if (!read.allocated()) return read;
        read.count = platform::ReadProfileString(section, key, kNotFoundSentinel, read.buffer.get(),
                                                 read.capacity, path);
        // A cut list can hide the sentinel until a retry reads it whole, so the
        // latest read decides, not the first.
        read.found = !EqualsIgnoringAsciiCase(read.buffer.get(), kNotFoundSentinel);
        if (!read.found) return read;
        // A count within two of the capacity may be cut: e.g. capacity 16 and count 14 give 16 <
        // 16, false, so the next try uses 272.
        const bool complete = read.count + 2 < read.capacity;
        if (complete || read.capacity == std::numeric_limits<std::uint32_t>::max()) return read;
        read.capacity = NextReadCapacity(read.capacity);
    }
}
