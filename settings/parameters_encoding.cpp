/*
 * Tells whether text read from a parameters file was most likely saved as UTF-8, and reports that
 * case when the ANSI code page is another. LooksLikeUtf8 passes ASCII bytes one at a time and
 * jumps over each sequence that SequenceLength accepts. A single rejected sequence makes the whole
 * text not UTF-8.
 */
#include "settings/parameters_encoding.h"

#include <string>

#include "platform/diagnostics.h"
#include "platform/text_conversion.h"

namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length of the well-formed sequence at text (no overlong form, no surrogate, nothing
// past U+10FFFF); 0 when there is none.
int SequenceLength(const unsigned char* text) {
    const unsigned char lead = text[0];
    int length = 0;
    // The second byte's range is narrowed for four leads: E0 and F0 exclude overlong forms, ED
    // excludes surrogates, and F4 excludes values past U+10FFFF. C0, C1 and F5 upward are never
    // leads.
    unsigned char secondLowest = 0x80;
    unsigned char secondHighest = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) secondLowest = 0xA0;
        if (lead == 0xED) secondHighest = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) secondLowest = 0x90;
        if (lead == 0xF4) secondHighest = 0x8F;
    } else {
        return 0;
    }
    // A terminating zero lies below every lower bound and fails the continuation test, so the
    // check stops at the end of the text. Example: C3 89 returns 2.
    if (text[1] < secondLowest || text[1] > secondHighest) return 0;
    for (int index = 2; index < length; ++index) {
        if (!IsContinuation(text[index])) return 0;
    }
    return length;
}

}  // namespace

bool LooksLikeUtf8(const char* text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    bool beyondAscii = false;
    while (*bytes != 0) {
        if (*bytes < 0x80) {
            ++bytes;
            continue;
        }
        const int length = SequenceLength(bytes);
        if (length == 0) return false;
        beyondAscii = true;
        bytes += length;
    }
    // Pure ASCII text, empty text included, gives false.
    return beyondAscii;
}

void ReportUtf8LookingParametersFile(const char* path) {
    const unsigned codePage = platform::AnsiCodePage();
    if (codePage == platform::kUtf8CodePage) return;
    platform::ReportRefusal(std::string("parameters file ") + path +
                            " looks like UTF-8 but is read in the ANSI code page " +
                            std::to_string(codePage) +
                            ": save it in that code page, or as UTF-16 LE with a byte-order mark");
}
