// The stand-in's one UTF-8 and UTF-16 codec, byte for byte: every boundary where the
// length of a UTF-8 sequence changes, surrogates with and without their pair, overlong
// forms and bytes that begin no character.
#include "platform/posix/text/utf_codec.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using platform::posix_text::ByteOrder;
using platform::posix_text::IsUtf8;
using platform::posix_text::LoneSurrogates;
using platform::posix_text::Utf16ToUtf8;
using platform::posix_text::Utf8ToUtf16;
using platform::posix_text::Utf8ToUtf16Replacing;

// Chooses which of the two lone-surrogate rules must convert the row.
enum class Kind {
    kCharacters,     // converts both ways under either rule
    kLoneSurrogate,  // converts both ways only where lone surrogates are kept
    kNotUtf8,        // the bytes convert under neither rule
};

// Both fields hold the same text. For kNotUtf8 the utf16 field is empty and is never compared
// against a conversion's output.
struct CodecCase {
    const char* name;
    Kind kind;
    std::string utf8;
    std::u16string utf16;
};

// Names each row in failure messages, so raw bytes are not printed.
void PrintTo(const CodecCase& row, std::ostream* out) { *out << row.name; }

class UtfCodec : public testing::TestWithParam<CodecCase> {};

TEST_P(UtfCodec, ConvertsExactly) {
    const CodecCase& row = GetParam();
    // Every row runs under both rules. kCharacters converts under each, kLoneSurrogate only under
    // kKept, and kNotUtf8 under neither. For example, "high_surrogate_alone" under kRefused must
    // return false and leave the output empty.
    for (const LoneSurrogates rule : {LoneSurrogates::kRefused, LoneSurrogates::kKept}) {
        SCOPED_TRACE(rule == LoneSurrogates::kKept ? "surrogates kept" : "surrogates refused");
        const bool converts = row.kind == Kind::kCharacters ||
                              (row.kind == Kind::kLoneSurrogate && rule == LoneSurrogates::kKept);
        // The output is seeded with "stale" to show that a failed conversion empties it and a
        // successful one replaces the contents rather than appending.
        std::u16string units = u"stale";
        EXPECT_EQ(Utf8ToUtf16(row.utf8, rule, &units), converts);
        EXPECT_EQ(units, converts ? row.utf16 : u"");
        // Bytes that are not UTF-8 have no UTF-16 form to convert back, so the reverse direction
        // is skipped.
        if (row.kind == Kind::kNotUtf8) continue;
        std::string text = "stale";
        EXPECT_EQ(Utf16ToUtf8(row.utf16, rule, &text), converts);
        EXPECT_EQ(text, converts ? row.utf8 : "");
    }
    // The byte forms of lone surrogates (ED A0 80 to ED BF BF) are not UTF-8, even though the
    // kKept rule converts them.
    EXPECT_EQ(IsUtf8(row.utf8), row.kind == Kind::kCharacters);
    // On valid text the replacing conversion must equal the strict one. Malformed input is checked
    // in the next test.
    if (row.kind == Kind::kCharacters) {
        EXPECT_EQ(Utf8ToUtf16Replacing(row.utf8), row.utf16);
    }
}

// The rows sit on each length boundary: 7F/80, 7FF/800, FFFF/10000, then D7FF and E000 on either
// side of the surrogates, and 10FFFF, the last code point. For example, U+00E9 is the bits 00011
// 101001, which fill 110xxxxx 10xxxxxx as C3 A9. The "wrong order" row encodes a low surrogate
// before a high one, so neither pairs.
const CodecCase kCases[] = {
    {"empty", Kind::kCharacters, "", u""},
    {"u0001", Kind::kCharacters, "\x01", u"\u0001"},
    {"u007F_last_of_one_byte", Kind::kCharacters, "\x7F", u"\u007F"},
    {"u0080_first_of_two_bytes", Kind::kCharacters, "\xC2\x80", u"\u0080"},
    {"u00E9", Kind::kCharacters, "\xC3\xA9", u"\u00E9"},
    {"u07FF_last_of_two_bytes", Kind::kCharacters, "\xDF\xBF", u"\u07FF"},
    {"u0800_first_of_three_bytes", Kind::kCharacters, "\xE0\xA0\x80", u"\u0800"},
    {"uD7FF_below_the_surrogates", Kind::kCharacters, "\xED\x9F\xBF", u"\uD7FF"},
    {"uE000_above_the_surrogates", Kind::kCharacters, "\xEE\x80\x80", u"\uE000"},
    {"uFFFF_last_of_three_bytes", Kind::kCharacters, "\xEF\xBF\xBF", u"\uFFFF"},
    {"u10000_first_of_four_bytes", Kind::kCharacters, "\xF0\x90\x80\x80", u"\U00010000"},
    {"u1D11E", Kind::kCharacters, "\xF0\x9D\x84\x9E", u"\U0001D11E"},
    {"u10FFFF_last_code_point", Kind::kCharacters, "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
    {"mixed_text", Kind::kCharacters, "Livre \xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x93\x96",
     u"Livre \u00E9t\u00E9 \u20AC \U0001F4D6"},
    {"high_surrogate_alone", Kind::kLoneSurrogate, "\xED\xA0\x80", std::u16string(1, 0xD800)},
    {"last_high_surrogate", Kind::kLoneSurrogate, "\xED\xAF\xBF", std::u16string(1, 0xDBFF)},
    {"low_surrogate_alone", Kind::kLoneSurrogate, "\xED\xB0\x80", std::u16string(1, 0xDC00)},
    {"last_low_surrogate", Kind::kLoneSurrogate, "\xED\xBF\xBF", std::u16string(1, 0xDFFF)},
    {"high_surrogate_before_a_letter", Kind::kLoneSurrogate,
     "\xED\xA0\xB4"
     "a",
     std::u16string{0xD834, u'a'}},
    {"surrogates_in_the_wrong_order", Kind::kLoneSurrogate, "\xED\xB4\x9E\xED\xA0\xB4",
     std::u16string{0xDD1E, 0xD834}},
    {"overlong_nul", Kind::kNotUtf8, "\xC0\x80", u""},
    {"overlong_u007F", Kind::kNotUtf8, "\xC1\xBF", u""},
    {"overlong_u07FF", Kind::kNotUtf8, "\xE0\x9F\xBF", u""},
    {"overlong_slash", Kind::kNotUtf8, "\xE0\x80\xAF", u""},
    {"overlong_uFFFF", Kind::kNotUtf8, "\xF0\x8F\xBF\xBF", u""},
    {"beyond_u10FFFF", Kind::kNotUtf8, "\xF4\x90\x80\x80", u""},
    {"lead_F5", Kind::kNotUtf8, "\xF5\x80\x80\x80", u""},
    {"five_byte_form", Kind::kNotUtf8, "\xF8\x88\x80\x80\x80", u""},
    {"byte_FE", Kind::kNotUtf8, "\xFE", u""},
    {"byte_FF", Kind::kNotUtf8, "\xFF", u""},
    {"lone_continuation", Kind::kNotUtf8, "\x80", u""},
    {"continuation_after_a_character", Kind::kNotUtf8, "a\xBF", u""},
    {"two_bytes_cut_by_the_end", Kind::kNotUtf8, "\xC3", u""},
    {"three_bytes_cut_by_the_end", Kind::kNotUtf8, "\xE2\x82", u""},
    {"four_bytes_cut_by_the_end", Kind::kNotUtf8, "\xF0\x9D\x84", u""},
    {"cut_by_a_letter", Kind::kNotUtf8, "a\xC3z", u""},
    {"cut_by_a_new_lead", Kind::kNotUtf8, "\xE2\x82\xC3\xA9", u""},
    {"valid_then_invalid", Kind::kNotUtf8, "\xC3\xA9\xFF", u""},
};

// Each row's name becomes its test name, so the names must be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, UtfCodec, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<CodecCase>& row) {
                             return std::string(row.param.name);
                         });

// Each maximal part of a malformed sequence is one U+FFFD, as browsers decode it; the
// characters around it are kept.
TEST(UtfCodecReplacing, PutsOneReplacementCharacterForEachMalformedPart) {
    // In "\xE2\x82\xC3\xA9", E2 82 is a valid start of a three-byte form that C3 cuts off, so it
    // gives one U+FFFD, and C3 A9 still decodes to é. C0 can begin nothing, so C0 and the 80 after
    // it are two parts.
    const struct {
        std::string utf8;
        std::u16string utf16;
    } cases[] = {
        {"\xFF", u"\uFFFD"},
        {"a\x80\x80z", u"a\uFFFD\uFFFDz"},
        {"\xC0\x80", u"\uFFFD\uFFFD"},                      // overlong: nothing can follow C0
        {"\xE0\x9F\xBF", u"\uFFFD\uFFFD\uFFFD"},            // overlong three-byte form
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},            // a surrogate's form
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // beyond U+10FFFF
        {"\xE2\x82", u"\uFFFD"},                            // cut by the end
        {"\xF0\x9D\x84z", u"\uFFFDz"},                      // cut by a letter
        {"\xE2\x82\xC3\xA9", u"\uFFFD\u00E9"},              // cut by a new lead
        {"\xC3\xA9\xFF\xF0\x9F\x93\x96", u"\u00E9\uFFFD\U0001F4D6"},
    };
    for (const auto& row : cases) {
        // PrintToString shows the input bytes escaped when a row fails.
        EXPECT_EQ(Utf8ToUtf16Replacing(row.utf8), row.utf16) << testing::PrintToString(row.utf8);
    }
}

TEST(UtfCodecByteOrder, ReadsAndWritesBothOrders) {
    // These are an ASCII letter, é, and the surrogate pair D834 DD1E for U+1D11E.
    const std::u16string units{u'A', 0x00E9, 0xD834, 0xDD1E};
    // The length 8 is given explicitly because the bytes contain NULs that would end the literal
    // early.
    const std::string little("A\0\xE9\0\x34\xD8\x1E\xDD", 8);
    const std::string big("\0A\0\xE9\xD8\x34\xDD\x1E", 8);
    EXPECT_EQ(platform::posix_text::Utf16Units(little, ByteOrder::kLittleEndian), units);
    EXPECT_EQ(platform::posix_text::Utf16Units(big, ByteOrder::kBigEndian), units);
    // An odd last byte is no unit.
    EXPECT_EQ(platform::posix_text::Utf16Units(little + "\x41", ByteOrder::kLittleEndian), units);

    // The "mark" prefix shows that the bytes are appended after existing contents, with no byte
    // order mark added.
    std::string bytes = "mark";
    platform::posix_text::AppendUtf16Bytes(units, ByteOrder::kLittleEndian, &bytes);
    EXPECT_EQ(bytes, "mark" + little);
    // The string is cleared so the big-endian bytes are compared on their own.
    bytes.clear();
    platform::posix_text::AppendUtf16Bytes(units, ByteOrder::kBigEndian, &bytes);
    EXPECT_EQ(bytes, big);
}

}  // namespace
