#include "platform/text_conversion.h"

#include "platform/posix/text/utf_codec.h"

// The ANSI code page of the posix build is UTF-8. Malformed input in either direction is
// refused rather than replaced, so no text changes meaning on its way, except where the
// caller asks for replacement.
namespace platform {

bool AnsiToWide(const char* text, std::u16string* wide) {
    wide->clear();
    return text != nullptr &&
           posix_text::Utf8ToUtf16(text, posix_text::LoneSurrogates::kRefused, wide);
}

bool WideToAnsi(const char16_t* text, std::string* ansi) {
    ansi->clear();
    return text != nullptr &&
           posix_text::Utf16ToUtf8(text, posix_text::LoneSurrogates::kRefused, ansi);
}

unsigned AnsiCodePage() { return kUtf8CodePage; }

std::u16string AnsiToWideReplacing(const char* text) {
    return text == nullptr ? std::u16string() : posix_text::Utf8ToUtf16Replacing(text);
}

}  // namespace platform
