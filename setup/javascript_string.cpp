#include "setup/javascript_string.h"

std::string JavaScriptStringContents(const char* text) {
    static constexpr char kHexDigits[] = "0123456789ABCDEF";
    std::string contents;
    for (; *text != '\0'; ++text) {
        const auto byte = static_cast<unsigned char>(*text);
        switch (byte) {
            case '\\':
                contents += "\\\\";
                break;
            case '"':
                contents += "\\\"";
                break;
            case '\r':
                contents += "\\r";
                break;
            case '\n':
                contents += "\\n";
                break;
            default:
                if (byte < 0x20) {
                    contents += "\\x";
                    contents += kHexDigits[byte >> 4];
                    contents += kHexDigits[byte & 0x0F];
                } else {
                    contents += *text;
                }
        }
    }
    return contents;
}
