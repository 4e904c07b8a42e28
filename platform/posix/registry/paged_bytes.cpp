/*
 * Serves byte ranges of a file of known size through a caller-supplied Reader, which fetches
 * fixed-size blocks on demand and keeps up to 32 of them, overwriting the one used longest ago.
 * View, Line and NextLineStartingWith all go through BlockRest, which loads one block through
 * LoadBlock. A range that crosses blocks is copied into stretch_, and a range of four blocks or
 * more skips the kept blocks with one read into stretch_. A short or failed read sets failed_ and
 * yields an empty view, so an empty result means either past the end or a failed read.
 */
#include "platform/posix/registry/paged_bytes.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace platform::hive {
namespace {

// Enough for the lookups of a run to find the upper levels of their searches again.
constexpr std::size_t kKeptBlocks = 32;
// A stretch this many blocks long or longer is read in one go, past the blocks kept.
constexpr std::size_t kBlocksOfAStretch = 4;
constexpr std::size_t kNone = std::string_view::npos;

}  // namespace

PagedBytes::PagedBytes(std::size_t size, Reader reader, std::size_t blockSize)
    : size_(size), reader_(std::move(reader)), blockSize_(blockSize == 0 ? 1 : blockSize) {
    // Reserving the full count keeps emplace_back from reallocating, so a pointer to a kept block
    // stays valid while blocks_ grows.
    blocks_.reserve(kKeptBlocks);
}

const PagedBytes::Block* PagedBytes::LoadBlock(std::size_t index) {
    // uses_ works as a clock: each lookup stamps its block, so the smallest lastUse marks the
    // block used longest ago.
    ++uses_;
    for (Block& block : blocks_) {
        if (block.index == index) {
            block.lastUse = uses_;
            return &block;
        }
    }
    Block* slot = nullptr;
    // A new slot is added until 32 blocks are kept; after that the least recently used one is
    // overwritten.
    if (blocks_.size() < kKeptBlocks) {
        slot = &blocks_.emplace_back();
    } else {
        slot = &*std::min_element(blocks_.begin(), blocks_.end(),
                                  [](const Block& left, const Block& right) {
                                      return left.lastUse < right.lastUse;
                                  });
    }
    const std::size_t offset = index * blockSize_;
    // The last block is short: with a size of 10000 and blocks of 4096, block 2 starts at 8192 and
    // holds 1808 bytes.
    const std::size_t count = std::min(blockSize_, size_ - offset);
    slot->index = index;
    slot->lastUse = uses_;
    // A reader that returns true but gives a different number of bytes also counts as a failure.
    if (!reader_(offset, count, &slot->bytes) || slot->bytes.size() != count) {
        failed_ = true;
        // kNone as the index keeps the cleared slot from matching any later lookup.
        slot->index = kNone;
        slot->bytes.clear();
        return nullptr;
    }
    return slot;
}

std::string_view PagedBytes::BlockRest(std::size_t at) {
    if (at >= size_) return {};
    const Block* block = LoadBlock(at / blockSize_);
    if (block == nullptr) return {};
    // The offset within the block: at 5000 with blocks of 4096 gives block 1 and a view from its
    // byte 904.
    return std::string_view(block->bytes).substr(at - block->index * blockSize_);
}

std::string_view PagedBytes::View(std::size_t at, std::size_t count) {
    if (at >= size_) return {};
    count = std::min(count, size_ - at);
    // With 4096-byte blocks, a view of 16384 bytes or more is read in one call into stretch_ and
    // loads no kept block.
    if (count >= kBlocksOfAStretch * blockSize_) {
        if (!reader_(at, count, &stretch_) || stretch_.size() != count) {
            failed_ = true;
            return {};
        }
        return stretch_;
    }
    const std::string_view rest = BlockRest(at);
    // A range inside one block is returned as a view into that block, with nothing copied.
    if (rest.size() >= count) return rest.substr(0, count);
    if (rest.empty()) return {};
    // A range that crosses blocks is copied into stretch_ block by block, and a failed block
    // empties the whole result.
    stretch_.assign(rest);
    while (stretch_.size() < count) {
        const std::string_view next = BlockRest(at + stretch_.size());
        if (next.empty()) return {};
        stretch_.append(next.substr(0, count - stretch_.size()));
    }
    return stretch_;
}

std::string_view PagedBytes::Line(std::size_t at) {
    std::string_view bytes = BlockRest(at);
    // count starts at what the first block holds and doubles while no LF turns up, so a line
    // longer than its block is sought in views of 2, 4, 8 and more times that size.
    for (std::size_t count = bytes.size();;) {
        if (bytes.empty()) return {};
        const std::size_t lineFeed = bytes.find('\n');
        if (lineFeed != kNone) return bytes.substr(0, lineFeed + 1);
        // A view shorter than asked means the file ended or a read failed, and a view that reached
        // the end has no LF left to find; either way there is no line.
        if (bytes.size() < count || at + count >= size_) return {};
        count *= 2;
        bytes = View(at, count);
    }
}

std::size_t PagedBytes::NextLineStartingWith(char first, std::size_t from) {
    while (from < size_) {
        const std::string_view rest = BlockRest(from);
        if (rest.empty()) return kNone;
        // memchr finds each candidate first character within one block, and a hit counts only when
        // an LF comes right before it.
        const void* found = std::memchr(rest.data(), first, rest.size());
        if (found == nullptr) {
            from += rest.size();
            continue;
        }
        const auto offset = static_cast<std::size_t>(static_cast<const char*>(found) - rest.data());
        const std::size_t at = from + offset;
        if (at == 0) return 0;
        if (offset > 0) {
            if (rest[offset - 1] == '\n') return at;
        } else {
            // The candidate is its block's first byte, so the byte before it lies in the previous
            // block and is fetched through View.
            const std::string_view before = View(at - 1, 1);
            if (before.empty()) return kNone;
            if (before[0] == '\n') return at;
        }
        from = at + 1;
    }
    return kNone;
}

bool PagedBytes::ReadWhole(std::size_t spareRoom, std::string* bytes) {
    bytes->clear();
    bytes->reserve(size_ + spareRoom);
    if (!reader_(0, size_, bytes) || bytes->size() != size_) {
        failed_ = true;
        return false;
    }
    return true;
}

}  // namespace platform::hive
