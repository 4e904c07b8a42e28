/*
 * Converts between UTF-8, UTF-16 code units and UTF-16 bytes in either byte order. ReadSequence
 * decodes one UTF-8 sequence and rejects overlong, truncated and out-of-range forms, but it lets
 * encoded surrogates through, so each caller decides about them. The strict converters and IsUtf8
 * fail on surrogates, while the replacing converter emits U+FFFD. AppendUtf8 and AppendUtf16
 * encode one code point each.
 */
#include "platform/posix/text/utf_codec.h"

namespace platform::posix_text {
namespace {

constexpr char32_t kLargestCodePoint = 0x10FFFF;

bool IsSurrogate(char32_t value) { return value >= 0xD800 && value <= 0xDFFF; }
bool IsHighSurrogate(char32_t value) { return value >= 0xD800 && value <= 0xDBFF; }
bool IsLowSurrogate(char32_t value) { return value >= 0xDC00 && value <= 0xDFFF; }

// How many bytes a sequence that begins with lead has; 0 when no character begins so.
// C0 and C1 begin only overlong forms, F5 to FF only code points beyond the largest.
std::size_t SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    // 0x80 to 0xBF are continuation bytes and cannot start a sequence.
    if (lead < 0xC2) return 0;
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    if (lead < 0xF5) return 4;
    return 0;
}

// Reads the sequence at text[*position] and moves past it; false when it is malformed.
bool ReadSequence(std::string_view text, std::size_t* position, char32_t* codePoint) {
    // The smallest code point each length may hold; E0 80 80 decodes to 0, below 0x800, and is
    // refused as overlong.
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    const auto lead = static_cast<unsigned char>(text[*position]);
    const std::size_t length = SequenceLength(lead);
    // Also false when the text ends before the sequence does.
    if (length == 0 || text.size() - *position < length) return false;
    // The mask keeps the lead's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for four.
    // C3 A9 gives 3 << 6 | 0x29 = 0xE9.
    char32_t value = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t index = 1; index < length; ++index) {
        const auto next = static_cast<unsigned char>(text[*position + index]);
        if ((next & 0xC0) != 0x80) return false;
        value = value << 6 | (next & 0x3F);
    }
    if (value < kSmallest[length] || value > kLargestCodePoint) return false;
    *position += length;
    *codePoint = value;
    return true;
}

// How many bytes of a malformed sequence at text[position] one U+FFFD stands for: the
// lead byte and each continuation byte a well-formed sequence could have had next.
std::size_t MalformedPartLength(std::string_view text, std::size_t position) {
    const auto lead = static_cast<unsigned char>(text[position]);
    const std::size_t length = SequenceLength(lead);
    // At least the lead byte is consumed, so the replacing loop always moves on. For E2 82 41 the
    // part is 2, giving one U+FFFD before 41 is read. For ED A0 80 the second byte exceeds 0x9F,
    // so the part is 1 and each of the three bytes becomes its own U+FFFD.
    std::size_t part = 1;
    for (; part < length && position + part < text.size(); ++part) {
        const auto next = static_cast<unsigned char>(text[position + part]);
        // The second byte also keeps out overlong forms, surrogates and code points
        // beyond the largest.
        unsigned char lowest = 0x80;
        unsigned char highest = 0xBF;
        if (part == 1) {
            if (lead == 0xE0) lowest = 0xA0;
            if (lead == 0xED) highest = 0x9F;
            if (lead == 0xF0) lowest = 0x90;
            if (lead == 0xF4) highest = 0x8F;
        }
        if (next < lowest || next > highest) break;
    }
    return part;
}

// A surrogate code point is written in the three-byte form of its value.
void AppendUtf8(char32_t codePoint, std::string* text) {
    // Each branch picks the shortest form; 0xE9 gives C3 A9.
    if (codePoint < 0x80) {
        text->push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        text->push_back(static_cast<char>(0xC0 | codePoint >> 6));
        text->push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        text->push_back(static_cast<char>(0xE0 | codePoint >> 12));
        text->push_back(static_cast<char>(0x80 | (codePoint >> 6 & 0x3F)));
        text->push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        text->push_back(static_cast<char>(0xF0 | codePoint >> 18));
        text->push_back(static_cast<char>(0x80 | (codePoint >> 12 & 0x3F)));
        text->push_back(static_cast<char>(0x80 | (codePoint >> 6 & 0x3F)));
        text->push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

void AppendUtf16(char32_t codePoint, std::u16string* units) {
    if (codePoint < 0x10000) {
        units->push_back(static_cast<char16_t>(codePoint));
        return;
    }
    // For U+1F600, subtracting 0x10000 leaves 0xF600. Its top ten bits, 0x3D, and its low ten
    // bits, 0x200, give D83D DE00.
    codePoint -= 0x10000;
    units->push_back(static_cast<char16_t>(0xD800 | codePoint >> 10));
    units->push_back(static_cast<char16_t>(0xDC00 | (codePoint & 0x3FF)));
}

}  // namespace

bool Utf8ToUtf16(std::string_view text, LoneSurrogates surrogates, std::u16string* units) {
    units->clear();
    // No sequence yields more UTF-16 units than it has bytes, so this reserve covers the whole
    // result.
    units->reserve(text.size());
    for (std::size_t position = 0; position < text.size();) {
        char32_t codePoint = 0;
        if (!ReadSequence(text, &position, &codePoint) ||
            (IsSurrogate(codePoint) && surrogates == LoneSurrogates::kRefused)) {
            // On failure the output is left empty, not partly converted.
            units->clear();
            return false;
        }
        AppendUtf16(codePoint, units);
    }
    return true;
}

std::u16string Utf8ToUtf16Replacing(std::string_view text) {
    std::u16string units;
    units.reserve(text.size());
    for (std::size_t position = 0; position < text.size();) {
        char32_t codePoint = 0;
        const std::size_t start = position;
        // Encoded surrogates are always replaced here, unlike in Utf8ToUtf16 when surrogates are
        // not refused.
        if (ReadSequence(text, &position, &codePoint) && !IsSurrogate(codePoint)) {
            AppendUtf16(codePoint, &units);
        } else {
            position = start + MalformedPartLength(text, start);
            units.push_back(u'\uFFFD');
        }
    }
    return units;
}

bool Utf16ToUtf8(std::u16string_view units, LoneSurrogates surrogates, std::string* text) {
    text->clear();
    text->reserve(units.size());
    for (std::size_t index = 0; index < units.size(); ++index) {
        char32_t codePoint = units[index];
        // Only a high unit followed by a low one forms a pair: D83D DE00 gives 0x10000 + (0x3D <<
        // 10) + 0x200 = 0x1F600. A lone surrogate, when allowed, is written in three bytes by
        // AppendUtf8.
        if (IsHighSurrogate(codePoint) && index + 1 < units.size() &&
            IsLowSurrogate(units[index + 1])) {
            codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (units[++index] - 0xDC00);
        } else if (IsSurrogate(codePoint) && surrogates == LoneSurrogates::kRefused) {
            text->clear();
            return false;
        }
        AppendUtf8(codePoint, text);
    }
    return true;
}

// The same test as Utf8ToUtf16 with surrogates refused, without building any output.
bool IsUtf8(std::string_view text) {
    for (std::size_t position = 0; position < text.size();) {
        char32_t codePoint = 0;
        if (!ReadSequence(text, &position, &codePoint) || IsSurrogate(codePoint)) return false;
    }
    return true;
}

std::u16string Utf16Units(std::string_view bytes, ByteOrder order) {
    std::u16string units;
    units.reserve(bytes.size() / 2);
    // An odd last byte is dropped.
    for (std::size_t at = 0; at + 1 < bytes.size(); at += 2) {
        const auto first = static_cast<unsigned char>(bytes[at]);
        const auto second = static_cast<unsigned char>(bytes[at + 1]);
        units.push_back(static_cast<char16_t>(
            order == ByteOrder::kBigEndian ? first << 8 | second : second << 8 | first));
    }
    return units;
}

// Appends to what bytes already holds; nothing is cleared.
void AppendUtf16Bytes(std::u16string_view units, ByteOrder order, std::string* bytes) {
    bytes->reserve(bytes->size() + 2 * units.size());
    for (const char16_t unit : units) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        bytes->push_back(order == ByteOrder::kBigEndian ? high : low);
        bytes->push_back(order == ByteOrder::kBigEndian ? low : high);
    }
}

}  // namespace platform::posix_text
