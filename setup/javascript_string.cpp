/*
 * Escapes ANSI text as the contents of a double-quoted JavaScript string. The text is first
 * widened to UTF-16 units and then written out unit by unit, so a character beyond U+FFFF comes
 * out as its two surrogates.
 */
#include "setup/javascript_string.h"

#include "platform/text_conversion.h"

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Writes the given number of hex digits, the most significant first; for example, 0x1B with two
// digits gives "1B", and U+00E9 with four gives "00E9".
void AppendHex(char16_t unit, int digits, std::string* contents) {
    for (int digit = digits - 1; digit >= 0; --digit) {
        *contents += kHexDigits[(unit >> (4 * digit)) & 0x0F];
    }
}

}  // namespace

std::string JavaScriptStringContents(const char* text) {
    // Bytes that are no character of the code page become U+FFFD rather than passing raw.
    const std::u16string units = platform::AnsiToWideReplacing(text);
    std::string contents;
    // At least one output byte per unit, and more for every escape.
    contents.reserve(units.size());
    for (const char16_t unit : units) {
        switch (unit) {
            case u'\\':
                contents += "\\\\";
                break;
            case u'"':
                contents += "\\\"";
                break;
            case u'\r':
                contents += "\\r";
                break;
            case u'\n':
                contents += "\\n";
                break;
            default:
                // CR and LF were handled above, so a tab (0x09), for example, becomes \x09.
                if (unit < 0x20) {
                    contents += "\\x";
                    AppendHex(unit, 2, &contents);
                } else if (unit > 0x7E) {
                    contents += "\\u";
                    AppendHex(unit, 4, &contents);
                } else {
                    contents += static_cast<char>(unit);
                }
        }
    }
    return contents;
}
