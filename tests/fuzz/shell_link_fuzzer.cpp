// The Linux shell link writer: the target and the icon path cut from the input at its first
// NUL, and the icon index from the rest. The bytes always lay out as the format says: the
// header, link information whose sizes and offsets stay inside it and name the target (in
// UTF-16 too when it is not ASCII), the icon location, and the terminal block ending the
// file. The reader gives the target back, and reads any bytes within themselves.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/posix/shell/shell_link_format.h"
#include "platform/text_conversion.h"
#include "tests/fuzz/fuzz_input.h"

namespace format = platform::posix_shell_link;

namespace {

std::uint32_t DoubleWordAt(const std::string& bytes, std::size_t offset) {
    FUZZ_CHECK(offset + 4 <= bytes.size());
    std::uint32_t value = 0;
    for (int index = 3; index >= 0; --index) {
        value = (value << 8) | static_cast<unsigned char>(bytes[offset + index]);
    }
    return value;
}

std::uint16_t WordAt(const std::string& bytes, std::size_t offset) {
    FUZZ_CHECK(offset + 2 <= bytes.size());
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[offset]) |
                                      static_cast<unsigned char>(bytes[offset + 1]) << 8);
}

// The UTF-16 text at offset, up to its NUL, which must come before end.
std::u16string WideTextAt(const std::string& bytes, std::size_t offset, std::size_t end) {
    std::u16string text;
    for (;; offset += 2) {
        FUZZ_CHECK(offset + 2 <= end);
        const std::uint16_t unit = WordAt(bytes, offset);
        if (unit == 0) return text;
        text += static_cast<char16_t>(unit);
    }
}

bool IsAscii(const std::string& text) {
    for (const char character : text) {
        if (static_cast<unsigned char>(character) >= 0x80) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> parts = SplitAtNul(data, size);
    format::ShellLinkContents contents;
    contents.targetPath = parts[0];
    if (parts.size() > 1) contents.iconPath = parts[1];
    if (parts.size() > 2) contents.iconIndex = static_cast<int>(parts[2].size()) - 3;
    // The object takes no path longer than a Windows path.
    if (contents.targetPath.size() > 259 || contents.iconPath.size() > 259) return 0;

    const std::string bytes = format::ShellLinkFileBytes(contents);
    FUZZ_CHECK(DoubleWordAt(bytes, 0) == 0x4C);
    const std::uint32_t flags = DoubleWordAt(bytes, 20);
    FUZZ_CHECK(static_cast<int>(DoubleWordAt(bytes, 56)) == contents.iconIndex);
    std::size_t position = 0x4C;
    FUZZ_CHECK(((flags & 0x02) != 0) == !contents.targetPath.empty());
    if ((flags & 0x02) != 0) {
        const std::uint32_t infoSize = DoubleWordAt(bytes, position);
        const std::uint32_t headerSize = DoubleWordAt(bytes, position + 4);
        const std::uint32_t basePathOffset = DoubleWordAt(bytes, position + 16);
        FUZZ_CHECK(headerSize == 0x1C || headerSize == 0x24);
        FUZZ_CHECK(basePathOffset < infoSize && position + infoSize <= bytes.size());
        const char* basePath = bytes.data() + position + basePathOffset;
        FUZZ_CHECK(std::strlen(basePath) < infoSize - basePathOffset);
        FUZZ_CHECK(basePath == contents.targetPath);
        // A target beyond ASCII is also given in UTF-16, where readers look first.
        FUZZ_CHECK((headerSize == 0x24) == !IsAscii(contents.targetPath));
        std::u16string wideTarget;
        if (headerSize == 0x24 && platform::AnsiToWide(contents.targetPath.c_str(), &wideTarget)) {
            const std::uint32_t wideBasePathOffset = DoubleWordAt(bytes, position + 28);
            const std::uint32_t wideSuffixOffset = DoubleWordAt(bytes, position + 32);
            FUZZ_CHECK(wideBasePathOffset >= headerSize && wideSuffixOffset >= headerSize);
            FUZZ_CHECK(WideTextAt(bytes, position + wideBasePathOffset, position + infoSize) ==
                       wideTarget);
            FUZZ_CHECK(WideTextAt(bytes, position + wideSuffixOffset, position + infoSize).empty());
        }
        position += infoSize;
    }
    FUZZ_CHECK(((flags & 0x40) != 0) == !contents.iconPath.empty());
    if ((flags & 0x40) != 0) {
        const std::size_t units = WordAt(bytes, position);
        std::u16string wideIcon;
        if (platform::AnsiToWide(contents.iconPath.c_str(), &wideIcon)) {
            FUZZ_CHECK(units == wideIcon.size());
            for (std::size_t index = 0; index < units; ++index) {
                FUZZ_CHECK(WordAt(bytes, position + 2 + 2 * index) == wideIcon[index]);
            }
        }
        position += 2 + 2 * units;
    }
    FUZZ_CHECK(position + 4 == bytes.size());
    FUZZ_CHECK(DoubleWordAt(bytes, position) == 0);

    // The reader gives back the target written, whenever it is text; and any bytes at all,
    // the input's own, read within themselves.
    std::u16string wideTarget;
    if (!contents.targetPath.empty() &&
        platform::AnsiToWide(contents.targetPath.c_str(), &wideTarget)) {
        std::string read;
        FUZZ_CHECK(format::ShellLinkTarget(bytes, &read) && read == contents.targetPath);
    }
    std::string ignored;
    format::ShellLinkTarget(std::string(reinterpret_cast<const char*>(data), size), &ignored);
    return 0;
}
