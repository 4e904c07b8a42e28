/*
 * Converts text between UTF-16, UTF-8 and the ANSI code page the program runs in, so the tests can
 * write each value once in UTF-16. The platform conversions do the code-page work, and the UTF-8
 * encoding here is done by hand. AnsiToUtf8 goes from ANSI to UTF-16 to UTF-8, so a value the
 * program stored can be compared with what a host reader prints. TextInCodePage accepts a text
 * only when it survives the round trip from UTF-16 to ANSI and back unchanged.
 */
#include "tests/support/code_page_text.h"

#include "platform/text_conversion.h"

std::string Utf16ToUtf8Text(const std::u16string& text) {
    std::string utf8;
    for (std::size_t index = 0; index < text.size(); ++index) {
        char32_t code = text[index];
        // A high surrogate followed by another unit is joined with it, e.g. D83D DCDA gives
        // 0x10000 + (0x3D << 10) + 0xDA = U+1F4DA. A high surrogate in the last position is
        // encoded on its own, and the next unit is not checked to be a low surrogate.
        if (code >= 0xD800 && code <= 0xDBFF && index + 1 < text.size()) {
            code = 0x10000 + ((code - 0xD800) << 10) + (text[++index] - 0xDC00);
        }
        // The code point picks 1 to 4 bytes, with lead bits 0, 110, 1110 or 11110; e.g. U+00E9
        // gives 0xC0|0x03 and 0x80|0x29, the bytes C3 A9.
        if (code < 0x80) {
            utf8 += static_cast<char>(code);
        } else if (code < 0x800) {
            utf8 += static_cast<char>(0xC0 | code >> 6);
            utf8 += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            utf8 += static_cast<char>(0xE0 | code >> 12);
            utf8 += static_cast<char>(0x80 | (code >> 6 & 0x3F));
            utf8 += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            utf8 += static_cast<char>(0xF0 | code >> 18);
            utf8 += static_cast<char>(0x80 | (code >> 12 & 0x3F));
            utf8 += static_cast<char>(0x80 | (code >> 6 & 0x3F));
            utf8 += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return utf8;
}

std::string AnsiToUtf8(const std::string& text) {
    return Utf16ToUtf8Text(platform::AnsiToWideReplacing(text.c_str()));
}

// Each character counts only if the round trip gives back the same UTF-16 text, so a character
// replaced during conversion makes this false. *ansi is left untouched on failure.
bool TextInCodePage(const std::u16string& text, std::string* ansi) {
    std::string converted;
    std::u16string back;
    if (!platform::WideToAnsi(text.c_str(), &converted) ||
        !platform::AnsiToWide(converted.c_str(), &back) || back != text) {
        return false;
    }
    *ansi = converted;
    return true;
}
