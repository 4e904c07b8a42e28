// The posix ANSI code page is UTF-8: every text converts both ways unchanged, and
// malformed text is refused whole.
#include "platform/text_conversion.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Utf8Conversion, RoundTripsEveryPlane) {
    const std::string text =
        "Livre \xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9D\x84\x9E \xF4\x8F\xBF\xBF";
    const std::u16string expected = u"Livre \u00E9t\u00E9 \u20AC \U0001D11E \U0010FFFF";
    std::u16string wide;
    ASSERT_TRUE(platform::AnsiToWide(text.c_str(), &wide));
    EXPECT_EQ(wide, expected);
    std::string back;
    ASSERT_TRUE(platform::WideToAnsi(wide.c_str(), &back));
    EXPECT_EQ(back, text);
}

TEST(Utf8Conversion, RefusesMalformedUtf8) {
    for (const char* text : {
             "\xC3",              // cut short by the end
             "a\xC3z",            // cut short by a letter
             "\x80",              // a lone continuation
             "\xC0\xAF",          // overlong
             "\xE0\x80\xAF",      // overlong
             "\xED\xA0\x80",      // a surrogate
             "\xF4\x90\x80\x80",  // beyond U+10FFFF
             "\xF8\x88\x80\x80\x80",
             "\xFF",
         }) {
        std::u16string wide = u"stale";
        EXPECT_FALSE(platform::AnsiToWide(text, &wide)) << testing::PrintToString(text);
        EXPECT_TRUE(wide.empty());
    }
}

TEST(Utf8Conversion, RefusesLoneSurrogates) {
    const char16_t highAtEnd[] = {u'a', 0xD834, 0};
    const char16_t highBeforeLetter[] = {0xD834, u'a', 0};
    const char16_t lowAlone[] = {0xDD1E, 0};
    const char16_t swapped[] = {0xDD1E, 0xD834, 0};
    for (const char16_t* text : {highAtEnd, highBeforeLetter, lowAlone, swapped}) {
        std::string ansi = "stale";
        EXPECT_FALSE(platform::WideToAnsi(text, &ansi));
        EXPECT_TRUE(ansi.empty());
    }
}

}  // namespace
