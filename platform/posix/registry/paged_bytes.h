#pragma once

// A file's bytes read only where they are looked at: in small blocks, a few of which are
// kept for the next look, or in one read for a long stretch. A lookup by binary search
// then reads a few blocks of a large file, not the whole of it.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::hive {

class PagedBytes {
public:
    // Reads size bytes from offset into *bytes; false when they cannot all be read.
    using Reader = std::function<bool(std::size_t offset, std::size_t size, std::string* bytes)>;

    static constexpr std::size_t kDefaultBlockSize = 4096;

    PagedBytes(std::size_t size, Reader reader, std::size_t blockSize = kDefaultBlockSize);
    PagedBytes(const PagedBytes&) = delete;
    PagedBytes& operator=(const PagedBytes&) = delete;

    std::size_t size() const { return size_; }
    std::size_t blockSize() const { return blockSize_; }
    // Whether a read failed; what it was asked for then read as empty.
    bool failed() const { return failed_; }

    // The bytes [at, at + count), cut where the file ends. Valid until the next call.
    std::string_view View(std::size_t at, std::size_t count);
    // The line at `at` up to and with its LF; empty when no LF follows. Valid until the next
    // call.
    std::string_view Line(std::size_t at);
    // The start of the first line at or after from that begins with first, or npos.
    std::size_t NextLineStartingWith(char first, std::size_t from);

    // Every byte, with room for spareRoom more.
    bool ReadWhole(std::size_t spareRoom, std::string* bytes);

private:
    struct Block {
        std::size_t index = 0;
        std::uint64_t lastUse = 0;
        std::string bytes;
    };

    // From at to the end of its block; empty when the block cannot be read.
    std::string_view BlockRest(std::size_t at);
    const Block* LoadBlock(std::size_t index);

    std::size_t size_;
    Reader reader_;
    std::size_t blockSize_;
    bool failed_ = false;
    std::uint64_t uses_ = 0;
    std::vector<Block> blocks_;
    std::string stretch_;  // a view across blocks, or longer than one
};

}  // namespace platform::hive
