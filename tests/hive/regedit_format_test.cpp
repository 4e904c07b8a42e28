// The hive's text form on bytes in memory: each input, in any form regedit accepts, is
// written as one canonical REGEDIT4 text that reads back to itself; and a text that cannot
// be read names what is wrong and on which line, which the store only reports on stderr.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

#include "platform/posix/registry/hive_model.h"
#include "platform/posix/registry/regedit_format.h"
#include "platform/posix/text/utf_codec.h"

namespace {

namespace hive = platform::hive;
using namespace std::string_literals;

// The canonical output always starts with this REGEDIT4 line and a blank line, and every key line
// below it ends in CRLF.
const std::string kHeader = "REGEDIT4\r\n\r\n";
const std::string kSoftware = "[HKEY_CURRENT_USER\\Software]\r\n";

// Puts the FF FE byte-order mark before the units written as little-endian bytes, which is the
// form of a version-5 export.
std::string Utf16Le(std::u16string_view units) {
    std::string bytes = "\xFF\xFE";
    platform::posix_text::AppendUtf16Bytes(units, platform::posix_text::ByteOrder::kLittleEndian,
                                           &bytes);
    return bytes;
}

// The written text is filled in even when parsing fails, from whatever the hive holds at that
// point.
struct Parsed {
    hive::ParseResult result;
    std::string written;  // the REGEDIT4 text of what was read
};

// Parses into a new hive rooted at HKEY_CURRENT_USER and writes that hive back without looking at
// the parse result.
Parsed ParseAndWrite(const std::string& bytes) {
    hive::Hive parsed("HKEY_CURRENT_USER");
    Parsed out{hive::ParseHive(bytes, &parsed), ""};
    out.written = hive::WriteHive(parsed);
    return out;
}

struct ReadCase {
    const char* name;
    std::string input;
    std::string written;
};

// Makes gtest print only the case name when a case fails, instead of dumping the raw input bytes.
void PrintTo(const ReadCase& row, std::ostream* out) { *out << row.name; }

class RegeditRead : public testing::TestWithParam<ReadCase> {};

// The first pass checks the canonical text; the second pass reads that text again and must write
// it back unchanged, which shows the canonical form maps to itself.
TEST_P(RegeditRead, WritesTheCanonicalTextThatReadsBackToItself) {
    const ReadCase& row = GetParam();
    const Parsed first = ParseAndWrite(row.input);
    ASSERT_TRUE(first.result.ok) << first.result.error;
    EXPECT_EQ(first.written, row.written);
    const Parsed again = ParseAndWrite(first.written);
    ASSERT_TRUE(again.result.ok) << again.result.error;
    EXPECT_EQ(again.written, first.written);
}

// For example, Repeated("5a,", 3) gives "5a,5a,5a,".
std::string Repeated(const std::string& piece, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += piece;
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RegeditRead,
    testing::Values(
        ReadCase{"comments_blank_lines_and_blanks_dropped",
                 "REGEDIT4\r\n; a comment\r\n# another\r\n\r\n  " + kSoftware +
                     "\t\"a\" = \"x\"\t\r\n@ =DWORD:0000000A\r\n",
                 kHeader + kSoftware + "\"a\"=\"x\"\r\n@=dword:0000000a\r\n\r\n"},
        ReadCase{"lf_line_ends", "REGEDIT4\n[HKEY_CURRENT_USER\\Software]\n\"a\"=\"x\"\n",
                 kHeader + kSoftware + "\"a\"=\"x\"\r\n\r\n"},
        ReadCase{"keys_in_case_blind_order_with_their_first_spelling",
                 kHeader + "[HKEY_CURRENT_USER\\Software\\\\b\\]\r\n"
                           "[hkey_current_user\\SOFTWARE\\A\\Deep]\r\n",
                 kHeader + kSoftware + "\r\n[HKEY_CURRENT_USER\\Software\\A]\r\n\r\n" +
                     "[HKEY_CURRENT_USER\\Software\\A\\Deep]\r\n\r\n" +
                     "[HKEY_CURRENT_USER\\Software\\b]\r\n\r\n"},
        ReadCase{"a_removed_key_takes_its_subkeys_and_the_values_after_it",
                 kHeader + "[HKEY_CURRENT_USER\\Software\\Gone\\Deep]\r\n\"v\"=\"1\"\r\n" +
                     "[HKEY_CURRENT_USER\\Software\\Kept]\r\n" +
                     "[-HKEY_CURRENT_USER\\Software\\GONE]\r\n\"lost\"=\"2\"\r\n" +
                     "[-HKEY_CURRENT_USER\\Software\\Never]\r\n[-HKEY_CURRENT_USER]\r\n",
                 kHeader + kSoftware + "\r\n[HKEY_CURRENT_USER\\Software\\Kept]\r\n\r\n"},
        ReadCase{"a_value_set_to_minus_is_deleted",
                 kHeader + kSoftware + "\"a\"=\"1\"\r\n\"b\"=\"2\"\r\n\"A\"=-\r\n\"gone\"=-\r\n",
                 kHeader + kSoftware + "\"b\"=\"2\"\r\n\r\n"},
        // A text with a line break in it is written as hex(1).
        ReadCase{"escapes",
                 kHeader + kSoftware + R"("v"="back\\slash \"q\" \q")" + "\r\n" +
                     R"("nl"="a\nb\r")" + "\r\n" + R"("n\"a\\me"="")" + "\r\n",
                 kHeader + kSoftware + R"("v"="back\\slash \"q\" \\q")" + "\r\n" +
                     "\"nl\"=hex(1):61,0a,62,0d,00\r\n" + R"("n\"a\\me"="")" + "\r\n\r\n"},
        ReadCase{"hex_continued_and_in_any_case",
                 kHeader + kSoftware + "\"bin\"=hex:1,02,\\\r\n  3 , 04\r\n" +
                     "\"cont\"=hex:01,\\\r\n\\\r\n  02\r\n\"exp\"=HEX(2):25,00\r\n" +
                     "\"empty\"=hex:\r\n",
                 kHeader + kSoftware + "\"bin\"=hex:01,02,03,04\r\n\"cont\"=hex:01,02\r\n" +
                     "\"exp\"=hex(2):25,00\r\n\"empty\"=hex:\r\n\r\n"},
        // The first line holds the name too, so it takes fewer bytes than the next.
        ReadCase{
            "long_hex_continued_before_column_80",
            kHeader + kSoftware + "\"twenty_characters_ab\"=hex:" + Repeated("5a,", 29) + "5a\r\n",
            kHeader + kSoftware + "\"twenty_characters_ab\"=hex:" + Repeated("5a,", 17) +
                "\\\r\n  " + Repeated("5a,", 12) + "5a\r\n\r\n"},
        // Texts and string-typed hex become UTF-8, a lone surrogate in its three-byte form;
        // binary data stays as it is.
        ReadCase{"version_5_in_utf16",
                 Utf16Le(u"Windows Registry Editor Version 5.00\r\n\r\n"
                         u"[HKEY_CURRENT_USER\\Software]\r\n@=\"\u00E9\"\r\n"
                         u"\"exp\"=hex(2):e9,00,00,00\r\n\"lone\"=hex(1):00,d8,00,00\r\n"
                         u"\"bin\"=hex:e9,00\r\n"),
                 kHeader + kSoftware + "@=\"\xC3\xA9\"\r\n\"exp\"=hex(2):c3,a9,00\r\n" +
                     "\"lone\"=\"\xED\xA0\x80\"\r\n\"bin\"=hex:e9,00\r\n\r\n"},
        ReadCase{"version_5_in_utf8_with_a_mark",
                 "\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n\r\n" + kSoftware +
                     "\"t\"=\"\xC3\xA9\"\r\n\"h\"=hex(1):e9,00,00,00\r\n",
                 kHeader + kSoftware + "\"t\"=\"\xC3\xA9\"\r\n\"h\"=\"\xC3\xA9\"\r\n\r\n"}),
    [](const testing::TestParamInfo<ReadCase>& row) { return std::string(row.param.name); });

// Holds an input that must fail to parse and the exact error message expected for it.
struct ErrorCase {
    const char* name;
    std::string input;
    const char* error;
};

void PrintTo(const ErrorCase& row, std::ostream* out) { *out << row.name; }

class RegeditError : public testing::TestWithParam<ErrorCase> {};

// Checks only the failure and its message; whatever the hive holds afterwards is not checked.
TEST_P(RegeditError, NamesWhatAndWhere) {
    const ErrorCase& row = GetParam();
    hive::Hive parsed("HKEY_CURRENT_USER");
    const hive::ParseResult result = hive::ParseHive(row.input, &parsed);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, row.error);
}

// Values stand on line 3.
const std::string kKey = "REGEDIT4\r\n" + kSoftware;

INSTANTIATE_TEST_SUITE_P(
    Cases, RegeditError,
    testing::Values(
        ErrorCase{"empty", "", "the file is empty"},
        ErrorCase{"wrong_header", "REGEDIT5\r\n",
                  "line 1: the first line is neither REGEDIT4 nor Windows Registry Editor "
                  "Version 5.00"},
        ErrorCase{"value_before_any_key", "REGEDIT4\r\n\r\n\"a\"=\"b\"\r\n",
                  "line 3: a value before any key"},
        ErrorCase{"key_of_another_root", "REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\Software]\r\n",
                  "line 2: a key outside HKEY_CURRENT_USER"},
        ErrorCase{"root_name_as_a_prefix", "REGEDIT4\r\n[HKEY_CURRENT_USERS]\r\n",
                  "line 2: a key outside HKEY_CURRENT_USER"},
        ErrorCase{"key_line_not_closed", "REGEDIT4\r\n[HKEY_CURRENT_USER\\Software\r\n",
                  "line 2: a key line that does not end with ']'"},
        ErrorCase{"name_not_closed", kKey + "\"a=1\r\n",
                  "line 3: a value name without its closing quote"},
        ErrorCase{"no_equals", kKey + "\"a\" \"b\"\r\n", "line 3: no '=' after the value name"},
        ErrorCase{"text_not_closed", kKey + "\"a\"=\"b\r\n",
                  "line 3: a text without its closing quote"},
        ErrorCase{"quote_escaped_at_the_end", kKey + R"("a"="b\")" + "\r\n",
                  "line 3: a text without its closing quote"},
        ErrorCase{"after_a_closing_quote", kKey + "\"a\"=\"b\" c\r\n",
                  "line 3: something after a closing quote"},
        ErrorCase{"unknown_data", kKey + "\"a\"=word:1\r\n",
                  "line 3: value data that is neither text, dword: nor hex:"},
        ErrorCase{"dword_too_short", kKey + "\"a\"=dword:0000001\r\n",
                  "line 3: a dword that is not 8 hexadecimal digits"},
        ErrorCase{"dword_not_hexadecimal", kKey + "\"a\"=dword:0000000g\r\n",
                  "line 3: a dword that is not 8 hexadecimal digits"},
        ErrorCase{"hex_type_empty", kKey + "\"a\"=hex():00\r\n",
                  "line 3: a hex(N) type that is not 1 to 8 hexadecimal digits"},
        ErrorCase{"hex_type_of_nine_digits", kKey + "\"a\"=hex(000000001):00\r\n",
                  "line 3: a hex(N) type that is not 1 to 8 hexadecimal digits"},
        ErrorCase{"hex_type_not_hexadecimal", kKey + "\"a\"=hex(1g):00\r\n",
                  "line 3: a hex(N) type that is not hexadecimal"},
        ErrorCase{"hex_without_colon", kKey + "\"a\"=hex 01\r\n", "line 3: no ':' after hex"},
        ErrorCase{"hex_byte_not_hexadecimal", kKey + "\"a\"=hex:0g\r\n",
                  "line 3: hex data that is not pairs of hexadecimal digits"},
        ErrorCase{"hex_byte_of_three_digits", kKey + "\"a\"=hex:012\r\n",
                  "line 3: hex data that is not pairs of hexadecimal digits"},
        ErrorCase{"hex_continued_past_the_end", kKey + "\"a\"=hex:01,\\\r\n",
                  "line 3: hex data that goes on past the end"},
        ErrorCase{"nul_in_a_line", kKey + "\"a\"=\"b\0c\"\r\n"s, "line 3: a NUL byte"},
        ErrorCase{"nul_in_a_continued_line", kKey + "\"a\"=hex:01,\\\r\n  0\0\r\n"s,
                  "line 4: a NUL byte"},
        ErrorCase{"junk_line", kKey + "junk\r\n", "line 3: neither a key, a value nor a comment"},
        ErrorCase{"version_5_lines_counted_after_decoding",
                  Utf16Le(u"Windows Registry Editor Version 5.00\r\n\r\n"
                          u"[HKEY_CURRENT_USER\\Software]\r\n\"a\"=dword:1\r\n"),
                  "line 4: a dword that is not 8 hexadecimal digits"}),
    [](const testing::TestParamInfo<ErrorCase>& row) { return std::string(row.param.name); });

}  // namespace
