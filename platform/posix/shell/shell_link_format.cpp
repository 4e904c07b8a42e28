/*
 * Writes and reads shell link (.lnk) bytes, all fields little-endian. ShellLinkFileBytes uses
 * LittleEndianWriter to append the fixed header, then a link information block naming the target
 * as a local base path, then an optional icon location and a terminal block. ShellLinkTarget
 * checks the header, skips any target ID list and reads the link information through
 * LittleEndianReader. That reader's failure flag stays cleared once any read runs past the end.
 */
#include "platform/posix/shell/shell_link_format.h"

#include <cstdint>
#include <string>

#include "platform/text_conversion.h"

namespace platform::posix_shell_link {
namespace {

// The header's size field, which is also the number of bytes WriteHeader writes: 4 + 16 + 4 + 4 +
// 24 + 4 + 4 + 4 + 2 + 10 = 76.
constexpr std::uint32_t kHeaderSize = 0x4C;
constexpr unsigned char kShellLinkClassId[16] = {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                                 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
constexpr std::uint32_t kHasTargetIdList = 0x01;
constexpr std::uint32_t kHasLinkInfo = 0x02;
constexpr std::uint32_t kHasIconLocation = 0x40;
constexpr std::uint32_t kIsUnicode = 0x80;
constexpr std::uint32_t kShowNormal = 1;  // SW_SHOWNORMAL

constexpr std::uint32_t kVolumeIdAndLocalBasePath = 0x01;
constexpr std::uint32_t kLinkInfoHeaderSize = 0x1C;
constexpr std::uint32_t kLinkInfoHeaderSizeWithUnicode = 0x24;
// Four double words (size, drive type, serial number, label offset) make 16 bytes, and the empty
// label's NUL adds one more.
constexpr std::uint32_t kVolumeIdSize = 0x11;  // its fields and an empty label
constexpr std::uint32_t kFixedDrive = 3;       // DRIVE_FIXED

class LittleEndianWriter {
public:
    // Low byte first, and DoubleWord writes its low word first, so 0x4C becomes 4C 00 00 00.
    void Word(std::uint16_t value) {
        bytes_ += static_cast<char>(value & 0xFF);
        bytes_ += static_cast<char>(value >> 8);
    }
    void DoubleWord(std::uint32_t value) {
        Word(static_cast<std::uint16_t>(value & 0xFFFF));
        Word(static_cast<std::uint16_t>(value >> 16));
    }
    void Zeros(std::size_t count) { bytes_.append(count, '\0'); }
    void Bytes(const void* data, std::size_t size) {
        bytes_.append(static_cast<const char*>(data), size);
    }
    void AnsiString(const std::string& text) { bytes_.append(text.c_str(), text.size() + 1); }
    void WideUnits(const std::u16string& text) {
        for (const char16_t unit : text) Word(static_cast<std::uint16_t>(unit));
    }
    const std::string& bytes() const { return bytes_; }

private:
    std::string bytes_;
};

// Any byte of 0x80 or more makes WriteLinkInfo add UTF-16 copies of the path.
bool IsAscii(const std::string& text) {
    for (const char character : text) {
        if (static_cast<unsigned char>(character) >= 0x80) return false;
    }
    return true;
}

std::u16string Wide(const std::string& text) {
    std::u16string wide;
    platform::AnsiToWide(text.c_str(), &wide);
    return wide;
}

// Writes exactly kHeaderSize bytes, so the link information starts at offset 0x4C, and the flags
// land at offset 0x14, where ShellLinkTarget reads them.
void WriteHeader(LittleEndianWriter& out, std::uint32_t flags, int iconIndex) {
    out.DoubleWord(kHeaderSize);
    out.Bytes(kShellLinkClassId, sizeof kShellLinkClassId);
    out.DoubleWord(flags);
    out.DoubleWord(0);  // file attributes: the target is not looked at
    out.Zeros(3 * 8);   // creation, access and write times: unknown
    out.DoubleWord(0);  // file size
    out.DoubleWord(static_cast<std::uint32_t>(iconIndex));
    out.DoubleWord(kShowNormal);
    out.Word(0);           // no hot key
    out.Zeros(2 + 4 + 4);  // reserved
}

// The link information: a fixed volume without label or serial number, the target as the
// local base path, and an empty common path suffix.
void WriteLinkInfo(LittleEndianWriter& out, const std::string& targetPath) {
    // Offsets count from the start of this block. For the ASCII target "/a": header 28, volume ID
    // at 28, base path at 28 + 17 = 45, suffix at 45 + 3 = 48, size 49. For "é" (two UTF-8 bytes,
    // one UTF-16 unit): header 36, base path at 53, suffix at 56, UTF-16 base path at 57, UTF-16
    // suffix at 57 + 2 * 2 = 61, size 63.
    const bool withUnicode = !IsAscii(targetPath);
    const std::u16string wideTarget = withUnicode ? Wide(targetPath) : std::u16string();
    const std::uint32_t headerSize =
        withUnicode ? kLinkInfoHeaderSizeWithUnicode : kLinkInfoHeaderSize;
    const std::uint32_t volumeIdOffset = headerSize;
    const std::uint32_t localBasePathOffset = volumeIdOffset + kVolumeIdSize;
    const std::uint32_t commonPathSuffixOffset =
        localBasePathOffset + static_cast<std::uint32_t>(targetPath.size()) + 1;
    const std::uint32_t localBasePathUnicodeOffset = commonPathSuffixOffset + 1;
    const std::uint32_t commonPathSuffixUnicodeOffset =
        localBasePathUnicodeOffset + static_cast<std::uint32_t>(wideTarget.size() + 1) * 2;
    const std::uint32_t size =
        withUnicode ? commonPathSuffixUnicodeOffset + 2 : commonPathSuffixOffset + 1;

    // The fields must follow in the order these offsets assume. LocalPathOfLinkInfo reads the base
    // path and suffix offsets at 0x10 and 0x18, and the UTF-16 ones at 0x1C and 0x20.
    out.DoubleWord(size);
    out.DoubleWord(headerSize);
    out.DoubleWord(kVolumeIdAndLocalBasePath);
    out.DoubleWord(volumeIdOffset);
    out.DoubleWord(localBasePathOffset);
    out.DoubleWord(0);  // no network location
    out.DoubleWord(commonPathSuffixOffset);
    if (withUnicode) {
        out.DoubleWord(localBasePathUnicodeOffset);
        out.DoubleWord(commonPathSuffixUnicodeOffset);
    }
    out.DoubleWord(kVolumeIdSize);
    out.DoubleWord(kFixedDrive);
    out.DoubleWord(0);     // serial number
    out.DoubleWord(0x10);  // label offset: the empty label right after these fields
    out.AnsiString("");
    out.AnsiString(targetPath);
    out.AnsiString("");  // common path suffix
    if (withUnicode) {
        out.WideUnits(wideTarget);
        out.Word(0);
        out.Word(0);  // common path suffix
    }
}

// Reads little-endian fields of bytes; every read past the end fails, and so do all after.
class LittleEndianReader {
public:
    explicit LittleEndianReader(const std::string& bytes) : bytes_(bytes) {}
    // Builds the value from the highest byte down, so 4C 00 00 00 gives 0x4C; a byte past the end
    // counts as 0 and clears ok.
    std::uint32_t DoubleWordAt(std::size_t at) {
        std::uint32_t value = 0;
        for (int index = 3; index >= 0; --index) value = (value << 8) | ByteAt(at + index);
        return value;
    }
    std::uint16_t WordAt(std::size_t at) {
        return static_cast<std::uint16_t>(ByteAt(at) | ByteAt(at + 1) << 8);
    }
    // The NUL-ended text at `at`, inside [at, end).
    bool AnsiAt(std::size_t at, std::size_t end, std::string* text) {
        text->clear();
        // Stops at whichever comes first, end or the end of the bytes; reaching either without a
        // NUL returns false but leaves ok untouched.
        for (; at < end && at < bytes_.size(); ++at) {
            if (bytes_[at] == '\0') return true;
            *text += bytes_[at];
        }
        return false;
    }
    bool WideAt(std::size_t at, std::size_t end, std::u16string* text) {
        text->clear();
        // Reads only whole two-byte units that lie before both limits, so an odd trailing byte
        // ends the search with false.
        for (; at + 1 < end && at + 1 < bytes_.size(); at += 2) {
            const std::uint16_t unit = WordAt(at);
            if (unit == 0) return true;
            *text += static_cast<char16_t>(unit);
        }
        return false;
    }
    bool ok() const { return ok_; }

private:
    std::uint32_t ByteAt(std::size_t at) {
        if (at >= bytes_.size()) {
            ok_ = false;
            return 0;
        }
        return static_cast<unsigned char>(bytes_[at]);
    }

    const std::string& bytes_;
    bool ok_ = true;
};

// Returns base path plus common path suffix of the block at start, searching strings only up to
// start + size. A header of at least 0x24 bytes carries UTF-16 offsets, which are then used
// instead of the ANSI ones, and their text must pass WideToAnsi.
bool LocalPathOfLinkInfo(LittleEndianReader& in, std::size_t start, std::string* targetPath) {
    const std::size_t size = in.DoubleWordAt(start);
    const std::uint32_t headerSize = in.DoubleWordAt(start + 4);
    const std::uint32_t flags = in.DoubleWordAt(start + 8);
    if (!in.ok() || (flags & kVolumeIdAndLocalBasePath) == 0) return false;
    const std::size_t end = start + size;
    if (headerSize >= kLinkInfoHeaderSizeWithUnicode) {
        std::u16string base;
        std::u16string suffix;
        if (in.WideAt(start + in.DoubleWordAt(start + 0x1C), end, &base) &&
            in.WideAt(start + in.DoubleWordAt(start + 0x20), end, &suffix) && in.ok()) {
            return platform::WideToAnsi((base + suffix).c_str(), targetPath);
        }
        return false;
    }
    std::string base;
    std::string suffix;
    if (!in.AnsiAt(start + in.DoubleWordAt(start + 0x10), end, &base) ||
        !in.AnsiAt(start + in.DoubleWordAt(start + 0x18), end, &suffix) || !in.ok()) {
        return false;
    }
    *targetPath = base + suffix;
    return true;
}

}  // namespace

// The size test comes first so that the first double word and the 16 class bytes at offset 4 lie
// inside the bytes.
bool IsShellLinkFile(const std::string& bytes) {
    LittleEndianReader in(bytes);
    return bytes.size() >= kHeaderSize && in.DoubleWordAt(0) == kHeaderSize &&
           bytes.compare(4, sizeof kShellLinkClassId,
                         reinterpret_cast<const char*>(kShellLinkClassId),
                         sizeof kShellLinkClassId) == 0;
}

bool ShellLinkTarget(const std::string& bytes, std::string* targetPath) {
    if (!IsShellLinkFile(bytes)) return false;
    LittleEndianReader in(bytes);
    const std::uint32_t flags = in.DoubleWordAt(0x14);
    std::size_t at = kHeaderSize;
    // A target ID list is a two-byte size followed by that many bytes; skipping both puts at on
    // the link information block.
    if ((flags & kHasTargetIdList) != 0) at += 2 + in.WordAt(at);
    // A link without link information, or whose ID list size read past the end, yields no target.
    if ((flags & kHasLinkInfo) == 0 || !in.ok()) return false;
    return LocalPathOfLinkInfo(in, at, targetPath) && !targetPath->empty();
}

std::string ShellLinkFileBytes(const ShellLinkContents& contents) {
    // Unicode is always set, so the icon string below is stored as UTF-16 units. No target ID list
    // is written, so link information starts right after the header.
    std::uint32_t flags = kIsUnicode;
    if (!contents.targetPath.empty()) flags |= kHasLinkInfo;
    if (!contents.iconPath.empty()) flags |= kHasIconLocation;

    LittleEndianWriter out;
    WriteHeader(out, flags, contents.iconIndex);
    if (!contents.targetPath.empty()) WriteLinkInfo(out, contents.targetPath);
    if (!contents.iconPath.empty()) {
        const std::u16string icon = Wide(contents.iconPath);
        // The size counts UTF-16 units, not bytes, and no terminator follows.
        out.Word(static_cast<std::uint16_t>(icon.size()));
        out.WideUnits(icon);
    }
    out.DoubleWord(0);  // terminal block
    return out.bytes();
}

}  // namespace platform::posix_shell_link
