/*
 * Creates random version 4 GUIDs and converts them to and from the braced 38-character text form.
 * Creation takes bytes from getrandom. Formatting uses snprintf with upper-case hex. Parsing
 * checks each position against the fixed layout and then assembles the fields from the 32 hex
 * digits it collected.
 */
#include "platform/identifiers.h"

#include <errno.h>
#include <sys/random.h>

#include <cstddef>
#include <cstdio>

#include "common/ascii_text.h"
#include "platform/com_objects.h"
#include "platform/posix/status/system_status.h"

namespace platform {
namespace {

using posix_status::kInvalidClassString;

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"
constexpr std::size_t kTextLength = 38;
// Offsets of the four hyphens in the text, counting the opening brace as 0: "{" is at 0, eight
// digits fill 1 to 8, and then come hyphen 9, digits 10 to 13, hyphen 14, and so on. The closing
// brace sits at 37.
constexpr std::size_t kHyphenPositions[] = {9, 14, 19, 24};

bool FillRandom(unsigned char* bytes, std::size_t count) {
    while (count > 0) {
        // getrandom may return fewer bytes than asked for, so the loop advances past what arrived
        // and asks again for the rest.
        const ssize_t received = getrandom(bytes, count, 0);
        if (received < 0) {
            // An interrupted call is retried; any other error fails the whole fill.
            if (errno == EINTR) continue;
            return false;
        }
        bytes += received;
        count -= static_cast<std::size_t>(received);
    }
    return true;
}

bool IsHyphenPosition(std::size_t position) {
    for (std::size_t hyphen : kHyphenPositions) {
        if (position == hyphen) return true;
    }
    return false;
}

}  // namespace

HResult CreateGuid(Guid* guid) {
    unsigned char bytes[16];
    if (!FillRandom(bytes, sizeof bytes)) {
        *guid = Guid{};
        return kUnspecifiedFailure;
    }
    Guid created;
    // The first four bytes are read big-endian, so bytes 12 34 56 78 give data1 0x12345678.
    created.data1 = static_cast<std::uint32_t>(bytes[0]) << 24 |
                    static_cast<std::uint32_t>(bytes[1]) << 16 |
                    static_cast<std::uint32_t>(bytes[2]) << 8 | bytes[3];
    created.data2 = static_cast<std::uint16_t>(bytes[4] << 8 | bytes[5]);
    created.data3 = static_cast<std::uint16_t>(bytes[6] << 8 | bytes[7]);
    for (int index = 0; index < 8; ++index) created.data4[index] = bytes[8 + index];
    // A random (version 4) identifier of the standard variant, as CoCreateGuid makes them.
    created.data3 = static_cast<std::uint16_t>((created.data3 & 0x0FFF) | 0x4000);
    // Keeps the low six bits and sets the top two to binary 10, so 0xFF becomes 0xBF. The line
    // above turns data3 0xABCD into 0x4BCD.
    created.data4[0] = static_cast<std::uint8_t>((created.data4[0] & 0x3F) | 0x80);
    *guid = created;
    return kNoError;
}

HResult FormatGuid(const Guid& guid, std::u16string* text) {
    char formatted[kTextLength + 1];
    // 38 characters plus the NUL fill the buffer exactly. data4[0] and data4[1] form the fourth
    // group, and the other six bytes form the last.
    std::snprintf(formatted, sizeof formatted, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  static_cast<unsigned>(guid.data1), static_cast<unsigned>(guid.data2),
                  static_cast<unsigned>(guid.data3), guid.data4[0], guid.data4[1], guid.data4[2],
                  guid.data4[3], guid.data4[4], guid.data4[5], guid.data4[6], guid.data4[7]);
    text->assign(formatted, formatted + kTextLength);
    return kNoError;
}

// Only the braced form is taken: there are no program identifiers to look up here, and a
// null text is refused rather than read as the null identifier.
HResult ParseGuid(const char16_t* text, Guid* guid) {
    if (text == nullptr || text[0] != u'{') return kInvalidClassString;

    unsigned char digits[32];
    std::size_t digitCount = 0;
    std::size_t position = 1;
    // Walks positions 1 to 36. Hyphens must be at their fixed offsets, and every other position
    // must be a hex digit, which gives exactly 32 digits. The scan stops at the first character
    // out of place.
    for (; position < kTextLength - 1; ++position) {
        if (IsHyphenPosition(position)) {
            if (text[position] != u'-') return kInvalidClassString;
            continue;
        }
        const int value = HexDigitValue(text[position]);
        if (value < 0) return kInvalidClassString;
        digits[digitCount++] = static_cast<unsigned char>(value);
    }
    // The closing brace must be at 37 and the text must end right after it, so trailing characters
    // are refused.
    if (text[position] != u'}' || text[position + 1] != u'\0') return kInvalidClassString;

    // Joins count digits, most significant first; for example, digits A B C D give 0xABCD.
    auto number = [&digits](std::size_t first, std::size_t count) {
        std::uint32_t result = 0;
        for (std::size_t index = first; index < first + count; ++index) {
            result = result << 4 | digits[index];
        }
        return result;
    };
    Guid parsed;
    parsed.data1 = number(0, 8);
    parsed.data2 = static_cast<std::uint16_t>(number(8, 4));
    parsed.data3 = static_cast<std::uint16_t>(number(12, 4));
    for (std::size_t index = 0; index < 8; ++index) {
        // Each byte of data4 comes from a pair of digits, starting at digit 16.
        parsed.data4[index] = static_cast<std::uint8_t>(number(16 + 2 * index, 2));
    }
    *guid = parsed;
    return kNoError;
}

}  // namespace platform
