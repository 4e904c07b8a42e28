#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform::posix_files {

// A digest of bytes fed in pieces of any size, the same as of the bytes fed at once: what
// tells a file's bytes from those it held, without keeping them. Made to tell a change
// apart, not to stand against one made to pass.
class RunningDigest {
public:
    void Add(std::string_view bytes);
    std::uint64_t Value() const;

private:
    void AddWord(std::uint64_t word);

    std::uint64_t state_ = 0x243F6A8885A308D3;
    std::uint64_t length_ = 0;
    unsigned char carry_[8] = {};
    std::size_t carried_ = 0;
};

std::uint64_t DigestOf(std::string_view bytes);

}  // namespace platform::posix_files
