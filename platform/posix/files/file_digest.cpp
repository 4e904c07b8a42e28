/*
 * Folds bytes into a 64-bit state eight at a time, each eight read as a little-endian word; Add
 * holds up to seven leftover bytes in carry_, so any split of the input gives the same words as
 * feeding it whole. Value finishes on a copy, so more can still be added after it.
 */
#include "platform/posix/files/file_digest.h"

#include <algorithm>
#include <cstring>

namespace platform::posix_files {
namespace {

constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15;

std::uint64_t WordAt(const unsigned char* bytes) {
    std::uint64_t word = 0;
    // Byte 0 lands lowest whatever the host's byte order: the bytes 01 02 … 08 give
    // 0x0807060504030201.
    for (int index = 7; index >= 0; --index) word = (word << 8) | bytes[index];
    return word;
}

}  // namespace

void RunningDigest::AddWord(std::uint64_t word) {
    state_ = (state_ ^ word) * kMultiplier;
    state_ ^= state_ >> 29;
}

void RunningDigest::Add(std::string_view bytes) {
    length_ += bytes.size();
    const auto* next = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t left = bytes.size();
    if (carried_ > 0) {
        const std::size_t taken = std::min(left, sizeof carry_ - carried_);
        std::memcpy(carry_ + carried_, next, taken);
        carried_ += taken;
        next += taken;
        left -= taken;
        if (carried_ < sizeof carry_) return;
        AddWord(WordAt(carry_));
        carried_ = 0;
    }
    for (; left >= sizeof carry_; left -= sizeof carry_, next += sizeof carry_) {
        AddWord(WordAt(next));
    }
    std::memcpy(carry_, next, left);
    carried_ = left;
}

std::uint64_t RunningDigest::Value() const {
    RunningDigest last = *this;
    // The zero padding is told apart from real trailing zero bytes by the length folded in after
    // it.
    std::memset(last.carry_ + carried_, 0, sizeof carry_ - carried_);
    last.AddWord(WordAt(last.carry_));
    last.AddWord(length_);
    return last.state_;
}

std::uint64_t DigestOf(std::string_view bytes) {
    RunningDigest digest;
    digest.Add(bytes);
    return digest.Value();
}

}  // namespace platform::posix_files
