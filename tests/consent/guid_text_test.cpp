// Identifier texts through the platform: our own parser natively, the real COM calls
// under Wine, held to the same table.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/identifiers.h"

namespace {

using platform::Guid;

// ParseGuid must return this value for every refused text.
constexpr platform::HResult kInvalidClassString = static_cast<platform::HResult>(0x800401F3);

// The fixed value whose text forms appear in the tests below. data4 is filled byte by byte from
// tail.
Guid SampleGuid() {
    Guid guid;
    guid.data1 = 0x6B29FC40;
    guid.data2 = 0xCA47;
    guid.data3 = 0x1067;
    const std::uint8_t tail[8] = {0xB3, 0x1D, 0x00, 0xDD, 0x01, 0x06, 0x62, 0xDA};
    for (int index = 0; index < 8; ++index) guid.data4[index] = tail[index];
    return guid;
}

// Keeps only the low byte of each character. Used for comparing ASCII output and for labelling
// failure messages.
std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

TEST(GuidText, FormatsTheBracedUpperCaseForm) {
    std::u16string text;
    ASSERT_EQ(platform::FormatGuid(SampleGuid(), &text), platform::kNoError);
    EXPECT_EQ(Narrow(text), "{6B29FC40-CA47-1067-B31D-00DD010662DA}");

    ASSERT_EQ(platform::FormatGuid(Guid{}, &text), platform::kNoError);
    EXPECT_EQ(Narrow(text), "{00000000-0000-0000-0000-000000000000}");
}

TEST(GuidText, ParsesEitherLetterCase) {
    for (const char16_t* text :
         {u"{6B29FC40-CA47-1067-B31D-00DD010662DA}", u"{6b29fc40-ca47-1067-b31d-00dd010662da}",
          u"{6b29FC40-cA47-1067-B31d-00Dd010662dA}"}) {
        Guid parsed;
        EXPECT_EQ(platform::ParseGuid(text, &parsed), platform::kNoError);
        // Upper, lower and mixed-case text must all yield the same value.
        EXPECT_TRUE(parsed == SampleGuid()) << Narrow(text);
    }
}

TEST(GuidText, RefusesEveryOtherText) {
    const char16_t* const texts[] = {
        u"",
        u"{}",
        u"6B29FC40-CA47-1067-B31D-00DD010662DA",     // no braces
        u"{6B29FC40-CA47-1067-B31D-00DD010662DA",    // no closing brace
        u"{6B29FC40-CA47-1067-B31D-00DD010662DA}x",  // text after it
        u"{6B29FC40-CA47-1067-B31D-00DD010662DA} ",
        u" {6B29FC40-CA47-1067-B31D-00DD010662DA}",
        u"{6B29FC40-CA47-1067-B31D-00DD010662D}",    // a digit short
        u"{6B29FC40-CA47-1067-B31D-00DD010662DAA}",  // a digit over
        u"{6B29FC40-CA47-1067-B31D00DD-010662DA}",   // a hyphen moved
        u"{6B29FC40CA47-1067-B31D-00DD-010662DA}",
        u"{6B29FC4G-CA47-1067-B31D-00DD010662DA}",  // not hexadecimal
        u"{6B29FC40-CA47-1067-B31D-00DD010662D\u00C0}",
        u"[6B29FC40-CA47-1067-B31D-00DD010662DA]",
        u"{+B29FC40-CA47-1067-B31D-00DD010662DA}",
    };
    for (const char16_t* text : texts) {
        // The output is seeded before each parse, so the test can show that a refused text leaves
        // it unchanged.
        Guid untouched = SampleGuid();
        EXPECT_EQ(platform::ParseGuid(text, &untouched), kInvalidClassString) << Narrow(text);
        EXPECT_TRUE(untouched == SampleGuid()) << Narrow(text);
    }
}

// Makes 16 identifiers and requires each one to differ from the one made just before it.
TEST(GuidText, NewIdentifiersAreRandomAndRoundTrip) {
    Guid previous;
    for (int attempt = 0; attempt < 16; ++attempt) {
        Guid created;
        ASSERT_EQ(platform::CreateGuid(&created), platform::kNoError);
        EXPECT_FALSE(created == previous);
        // The top four bits of data3 hold the version, which must be 4. The top two bits of
        // data4[0] must be binary 10.
        EXPECT_EQ(created.data3 >> 12, 4) << "version 4, random";
        EXPECT_EQ(created.data4[0] >> 6, 2) << "the standard variant";

        std::u16string text;
        ASSERT_EQ(platform::FormatGuid(created, &text), platform::kNoError);
        Guid parsed;
        // Formatting and then parsing must give back the same value.
        ASSERT_EQ(platform::ParseGuid(text.c_str(), &parsed), platform::kNoError);
        EXPECT_TRUE(parsed == created) << Narrow(text);
        previous = created;
    }
}

}  // namespace
