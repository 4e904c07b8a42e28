// The escaping of the reader script's values, byte for byte, in whatever ANSI code page
// the test runs: UTF-8 natively, the Western code page under Wine, and the Japanese one
// in the Wine state started in that language. Each value is written in the code page
// first; a value the code page cannot hold is passed over there.
#include "setup/javascript_string.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/text_conversion.h"
#include "tests/support/code_page_text.h"

namespace {

struct EscapeCase {
    const char* name;
    std::u16string text;
    std::string contents;
};

void PrintTo(const EscapeCase& row, std::ostream* out) { *out << row.name; }

class JavaScriptString : public testing::TestWithParam<EscapeCase> {};

TEST_P(JavaScriptString, IsPureAsciiAndEscapesAllButPrintableAscii) {
    std::string ansi;
    if (!TextInCodePage(GetParam().text, &ansi)) GTEST_SKIP() << "not in this code page";
    EXPECT_EQ(JavaScriptStringContents(ansi.c_str()), GetParam().contents);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, JavaScriptString,
    testing::Values(
        EscapeCase{"Identifier", u"{6B29FC40-CA47-1067-B31D-00DD010662DA}",
                   "{6B29FC40-CA47-1067-B31D-00DD010662DA}"},
        EscapeCase{"Empty", u"", ""},
        EscapeCase{"PrintableAsciiAsItIs", u" !#$%&'()*+,-./09:;<=>?@AZ[]^_`az{|}~",
                   " !#$%&'()*+,-./09:;<=>?@AZ[]^_`az{|}~"},
        EscapeCase{"EndOfScriptElementNeedsNothing", u"</script><b>", "</script><b>"},
        EscapeCase{"QuoteAndBackslash", u"a\"b\\c\\\"", "a\\\"b\\\\c\\\\\\\""},
        EscapeCase{"LineEnds", u"1\r\n2", "1\\r\\n2"},
        EscapeCase{"OtherControlCharacters", u"\u0001\t\u001F", "\\x01\\x09\\x1F"},
        EscapeCase{"Delete", u"\u007F", "\\u007F"},
        EscapeCase{"Western", u"\u00C9t\u00E9 \u0153 \u00AB\u00BB \u20AC",
                   "\\u00C9t\\u00E9 \\u0153 \\u00AB\\u00BB \\u20AC"},
        // In the double-byte code pages the second byte of this character is a backslash.
        EscapeCase{"DoubleByteWithBackslashTrail", u"\u8868", "\\u8868"},
        EscapeCase{"DoubleByteBeforeAQuote", u"\u8868\";alert(5);//", "\\u8868\\\";alert(5);//"},
        EscapeCase{"HalfWidthKatakana", u"\uFF71", "\\uFF71"},
        EscapeCase{"LineAndParagraphSeparators", u"\u2028\u2029", "\\u2028\\u2029"},
        EscapeCase{"BeyondTheBasicPlane", u"\U0001F4D6", "\\uD83D\\uDCD6"}),
    [](const testing::TestParamInfo<EscapeCase>& row) { return std::string(row.param.name); });

// Natively the code page is UTF-8, where bytes can be no character at all.
TEST(JavaScriptStringInUtf8, BytesThatAreNoCharacterBecomeTheReplacementCharacter) {
    std::u16string eAcute;
    if (!platform::AnsiToWide("\xC3\xA9", &eAcute) || eAcute != u"\u00E9") {
        GTEST_SKIP() << "the code page is not UTF-8";
    }
    EXPECT_EQ(JavaScriptStringContents("a\xFF\xC3"), "a\\uFFFD\\uFFFD");
    EXPECT_EQ(JavaScriptStringContents("\xED\xA0\x80\""), "\\uFFFD\\uFFFD\\uFFFD\\\"");
    EXPECT_EQ(JavaScriptStringContents("\xE8\xA1\xA8\x5C"), "\\u8868\\\\");
}

}  // namespace
