// The INI document on bytes in memory: what the corpus under corpus/ cannot hold against
// Wine (UTF-16 beyond ASCII, whose ANSI form differs there) and the edits of a write,
// line by line, in every encoding and line end a file may have.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "platform/posix/profile/ini_document.h"
#include "platform/posix/profile/ini_edit.h"
#include "platform/posix/profile/profile_answers.h"
#include "platform/posix/status/system_status.h"
#include "platform/posix/text/utf_codec.h"

namespace {

using namespace std::string_literals;
using platform::posix_profile::ParseIniDocument;
using platform::posix_text::ByteOrder;
namespace posix_status = platform::posix_status;

std::string Utf16(std::u16string_view units, ByteOrder order) {
    std::string bytes = order == ByteOrder::kLittleEndian ? "\xFF\xFE" : "\xFE\xFF";
    platform::posix_text::AppendUtf16Bytes(units, order, &bytes);
    return bytes;
}

std::string Utf16Le(std::u16string_view units) { return Utf16(units, ByteOrder::kLittleEndian); }
std::string Utf16Be(std::u16string_view units) { return Utf16(units, ByteOrder::kBigEndian); }

// The answer as the caller's buffer holds it; a list keeps its inner NULs.
std::string Answer(const std::string& bytes, const char* section, const char* key,
                   const char* defaultText = "(default)") {
    char buffer[256];
    const std::uint32_t count = platform::posix_profile::AnswerRead(
        ParseIniDocument(bytes), section, key, defaultText, buffer, sizeof buffer);
    return std::string(buffer, count);
}

struct ReadCase {
    const char* name;
    std::string bytes;
    const char* section;  // null: the section list
    const char* key;      // null: the key list
    std::string answer;
};

void PrintTo(const ReadCase& row, std::ostream* out) { *out << row.name; }

class IniDocumentRead : public testing::TestWithParam<ReadCase> {};

TEST_P(IniDocumentRead, Answers) {
    const ReadCase& row = GetParam();
    EXPECT_EQ(Answer(row.bytes, row.section, row.key), row.answer);
}

const char kSmiley[] = "\xF0\x9F\x98\x80";  // U+1F600, a surrogate pair in UTF-16

INSTANTIATE_TEST_SUITE_P(
    Cases, IniDocumentRead,
    testing::Values(
        ReadCase{"utf16le_beyond_ascii", Utf16Le(u"[\u00C9t\u00E9]\r\nk=\u20AC \U0001F600\r\n"),
                 "\xC3\x89t\xC3\xA9", "k", "\xE2\x82\xAC "s + kSmiley},
        ReadCase{"utf16be_beyond_ascii", Utf16Be(u"[s]\r\nk=\u00E9\U0001F600\r\n"), "s", "k",
                 "\xC3\xA9"s + kSmiley},
        // Kept as its three-byte form, so that the file can be written back unchanged.
        ReadCase{"utf16_lone_surrogate", Utf16Le(u"[s]\r\nk=a\xD800z\r\n"), "s", "k",
                 "a\xED\xA0\x80z"},
        ReadCase{"utf16_odd_last_byte_dropped", Utf16Le(u"[s]\r\nk=v") + "\x41", "s", "k", "v"},
        ReadCase{"utf16_line_ends_and_lists", Utf16Be(u"[a]\rx=1\n[b]\r\ny=2\r\nz=3"), "b", nullptr,
                 "y\0z\0"s},
        ReadCase{"utf16_section_list", Utf16Le(u"[\u00E9]\r\n[b]\r\n"), nullptr, nullptr,
                 "\xC3\xA9\0b\0"s},
        ReadCase{"utf8_mark_with_text_beyond_ascii", "\xEF\xBB\xBF[s]\r\nk=\xC3\xA9\r\n", "s", "k",
                 "\xC3\xA9"}),
    [](const testing::TestParamInfo<ReadCase>& row) { return std::string(row.param.name); });

struct EditCase {
    const char* name;
    std::string before;
    const char* section;
    const char* key;                   // null: delete the section
    const char* value;                 // null: delete the key
    std::optional<std::string> after;  // none: the edit is refused with status
    posix_status::SystemError status = posix_status::kSuccess;
};

void PrintTo(const EditCase& row, std::ostream* out) { *out << row.name; }

class IniDocumentEdit : public testing::TestWithParam<EditCase> {};

TEST_P(IniDocumentEdit, ChangesOnlyItsLine) {
    const EditCase& row = GetParam();
    std::string after;
    EXPECT_EQ(platform::posix_profile::EditedBytes(ParseIniDocument(row.before), row.section,
                                                   row.key, row.value, &after),
              row.status);
    if (row.after) {
        EXPECT_EQ(after, *row.after);
        // What was written reads back as the value reads from a plain file.
        if (row.key != nullptr && row.value != nullptr) {
            EXPECT_EQ(Answer(after, row.section, row.key),
                      Answer("[s]\r\nk=" + std::string(row.value), "s", "k"));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IniDocumentEdit,
    testing::Values(
        EditCase{"nameless_section_before_the_first_header", "[a]\r\nx=1\r\n", "", "k", "v",
                 "k=v\r\n[a]\r\nx=1\r\n"s},
        EditCase{"nameless_section_deleted", "top=1\r\n; note\r\n[a]\r\nx=1\r\n", "", nullptr,
                 nullptr, "[a]\r\nx=1\r\n"s},
        EditCase{"first_of_duplicate_sections_deleted", "[a]\r\nx=1\r\n[b]\r\n[A]\r\nz=3\r\n", "a",
                 nullptr, nullptr, "[b]\r\n[A]\r\nz=3\r\n"s},
        EditCase{"first_of_duplicate_keys_deleted", "[a]\r\nx=1\r\nX=2\r\n", "A", " x ", nullptr,
                 "[a]\r\nX=2\r\n"s},
        EditCase{"last_section_deleted_to_the_end", "[a]\r\nx=1\r\n[b]\r\ny=2", "b", nullptr,
                 nullptr, "[a]\r\nx=1\r\n"s},
        EditCase{"lone_cr_line_ends_kept", "[a]\rx=1\r", "b", "k", "v", "[a]\rx=1\r[b]\rk=v\r"s},
        EditCase{"the_first_line_end_serves_new_lines", "[a]\nx=1\r\n", "a", "y", "2",
                 "[a]\nx=1\r\ny=2\n"s},
        EditCase{"utf16be_kept_and_the_value_converted", Utf16Be(u"[a]\r\nx=1\r\n"), "a", "x",
                 "\xC3\xA9\xF0\x9F\x98\x80", Utf16Be(u"[a]\r\nx=\u00E9\U0001F600\r\n")},
        EditCase{"utf16_lone_surrogate_kept_beside_an_edit", Utf16Le(u"[a]\r\nx=\xDC00\r\n"), "a",
                 "y", "2", Utf16Le(u"[a]\r\nx=\xDC00\r\ny=2\r\n")},
        // A UTF-16 file refuses them (kNoUnicodeTranslation).
        EditCase{"bytes_file_takes_any_bytes", "[a]\r\n", "a", "x", "\xE9", "[a]\r\nx=\xE9\r\n"s},
        EditCase{"key_that_reads_as_a_header", "[a]\r\n", "a", " [x", "1", std::nullopt,
                 posix_status::kInvalidParameter},
        EditCase{"line_break_in_a_section", "", "a\rb", "x", "1", std::nullopt,
                 posix_status::kInvalidParameter},
        EditCase{"no_section", "[a]\r\n", nullptr, "x", "1", std::nullopt,
                 posix_status::kInvalidParameter}),
    [](const testing::TestParamInfo<EditCase>& row) { return std::string(row.param.name); });

}  // namespace
