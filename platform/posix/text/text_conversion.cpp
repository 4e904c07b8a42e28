#include "platform/text_conversion.h"

#include <cstdint>
#include <utility>

// The ANSI code page of the posix build is UTF-8. Malformed input in either direction
// (overlong forms, surrogates encoded in UTF-8, lone surrogates in UTF-16, code points
// beyond U+10FFFF) is refused rather than replaced, so no text changes meaning on its way.
namespace platform {
namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

bool IsSurrogate(char32_t codePoint) { return codePoint >= 0xD800 && codePoint <= 0xDFFF; }

// Reads one code point starting at text; false for a malformed sequence.
bool DecodeUtf8(const unsigned char*& text, char32_t* codePoint) {
    const unsigned char lead = *text;
    int continuationCount = 0;
    char32_t minimum = 0;
    char32_t value = 0;
    if (lead < 0x80) {
        value = lead;
    } else if ((lead & 0xE0) == 0xC0) {
        continuationCount = 1;
        minimum = 0x80;
        value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        continuationCount = 2;
        minimum = 0x800;
        value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        continuationCount = 3;
        minimum = 0x10000;
        value = lead & 0x07;
    } else {
        return false;
    }
    ++text;
    for (int index = 0; index < continuationCount; ++index, ++text) {
        if (!IsContinuation(*text)) return false;  // the text's NUL included
        value = value << 6 | (*text & 0x3F);
    }
    if (value < minimum || value > 0x10FFFF || IsSurrogate(value)) return false;
    *codePoint = value;
    return true;
}

void AppendUtf8(char32_t codePoint, std::string* text) {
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

}  // namespace

bool AnsiToWide(const char* text, std::u16string* wide) {
    wide->clear();
    if (text == nullptr) return false;
    std::u16string converted;
    const auto* position = reinterpret_cast<const unsigned char*>(text);
    while (*position != '\0') {
        char32_t codePoint = 0;
        if (!DecodeUtf8(position, &codePoint)) return false;
        if (codePoint < 0x10000) {
            converted.push_back(static_cast<char16_t>(codePoint));
        } else {
            codePoint -= 0x10000;
            converted.push_back(static_cast<char16_t>(0xD800 | codePoint >> 10));
            converted.push_back(static_cast<char16_t>(0xDC00 | (codePoint & 0x3FF)));
        }
    }
    *wide = std::move(converted);
    return true;
}

bool WideToAnsi(const char16_t* text, std::string* ansi) {
    ansi->clear();
    if (text == nullptr) return false;
    std::string converted;
    for (; *text != u'\0'; ++text) {
        char32_t codePoint = *text;
        if (codePoint >= 0xDC00 && codePoint <= 0xDFFF) return false;
        if (codePoint >= 0xD800 && codePoint <= 0xDBFF) {
            const char32_t low = text[1];
            if (low < 0xDC00 || low > 0xDFFF) return false;  // the text's NUL included
            codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (low - 0xDC00);
            ++text;
        }
        AppendUtf8(codePoint, &converted);
    }
    *ansi = std::move(converted);
    return true;
}

}  // namespace platform
