#pragma once

// Text encodings of the stand-in: UTF-8 and UTF-16, converted by one set of rules for
// the program's conversions (text_conversion.cpp), the hives, the INI files and the
// resource generator. The ANSI code page of the posix build is UTF-8, and files may hold
// UTF-16 in either byte order.

#include <string>
#include <string_view>

namespace platform::posix_text {

// What becomes of a UTF-16 surrogate that is not half of a pair.
enum class LoneSurrogates {
    // The text does not convert: no text changes meaning on its way.
    kRefused,
    // It stands in UTF-8 as its own three-byte form, and that form reads back as the same
    // unit, so a UTF-16 file read and written again keeps every unit.
    kKept,
};

// UTF-8 to UTF-16. False, leaving units empty, for bytes that are not UTF-8: a byte that
// begins no character (80-BF alone, C0, C1, F5-FF), a character cut short, an overlong
// form, a code point beyond U+10FFFF, or a surrogate's three-byte form that is refused.
bool Utf8ToUtf16(std::string_view text, LoneSurrogates surrogates, std::u16string* units);

// UTF-8 to UTF-16 that always succeeds: each maximal part of a malformed sequence (a
// surrogate's three-byte form included) becomes one U+FFFD, the practice Unicode
// recommends and browsers follow.
std::u16string Utf8ToUtf16Replacing(std::string_view text);

// UTF-16 to UTF-8. False, leaving text empty, for a lone surrogate that is refused.
bool Utf16ToUtf8(std::u16string_view units, LoneSurrogates surrogates, std::string* text);

// Whether the bytes are UTF-8 that converts with lone surrogates refused.
bool IsUtf8(std::string_view text);

enum class ByteOrder { kLittleEndian, kBigEndian };

// The UTF-16 units that bytes hold in that order; an odd last byte is no unit.
std::u16string Utf16Units(std::string_view bytes, ByteOrder order);

// Appends each unit to bytes as two bytes in that order.
void AppendUtf16Bytes(std::u16string_view units, ByteOrder order, std::string* bytes);

}  // namespace platform::posix_text
