// What a write leaves in the file, byte for byte. The same table runs under Wine against
// WritePrivateProfileStringA and natively against the posix layer; where the posix
// layer departs from Wine on purpose, the case says so and why.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/profile.h"
#include "tests/support/temporary_folder.h"

namespace {

using namespace std::string_literals;

// One call to WriteProfileEntry. A null key or value is passed on as nullptr, which the cases use
// to delete a section or a key. succeeds is the result expected from the Wine layer.
struct Write {
    const char* section;
    const char* key;
    const char* value;
    bool succeeds = true;
};

// What the posix layer leaves instead of WriteCase::after. An empty results vector keeps each
// Write's own succeeds flag, so a departure that changes only the bytes need not restate them.
struct Departure {
    std::optional<std::string> after;
    std::vector<bool> results;
    const char* reason;
};

// before is written as the file's exact bytes, the writes then run in order, and after is compared
// with the whole file, byte for byte.
struct WriteCase {
    const char* name;
    std::optional<std::string> before;  // none: no file
    std::vector<Write> writes;
    std::optional<std::string> after;  // none: still no file
    std::optional<Departure> posix = std::nullopt;
};

// Makes UTF-16LE only for ASCII input: the little-endian byte order mark, then each byte followed
// by a zero byte, so "[a" becomes FF FE, '[', 0, 'a', 0.
std::string Utf16Le(const std::string& ascii) {
    std::string out = "\xFF\xFE";
    for (const char character : ascii) out += std::string(1, character) + '\0';
    return out;
}

// A case without a Departure must leave the same bytes on both layers. Every string holds the
// entire file, so a stray blank line or line end fails the case.
const WriteCase kCases[] = {
    {"new file, written with CR LF",
     std::nullopt,
     {{"ADRTP", "ExitCode", "0"}},
     "[ADRTP]\r\nExitCode=0\r\n"s},
    {"key replaced, found case-blind, its spelling kept",
     "[ADRTP]\r\nexitcode=5\r\n[Other]\r\na=1\r\n"s,
     {{"adrtp", "ExitCode", "0"}},
     "[ADRTP]\r\nexitcode=0\r\n[Other]\r\na=1\r\n"s},
    {"new key after the section's last line, comments and other lines kept",
     "; head\r\n[a]\r\nx=1\r\n; note\r\nwords\r\n[b]\r\ny=2\r\n"s,
     {{"a", "z", "3"}},
     "; head\r\n[a]\r\nx=1\r\n; note\r\nwords\r\nz=3\r\n[b]\r\ny=2\r\n"s},
    {"new section appended",
     "[a]\r\nx=1\r\n"s,
     {{"New", "k", "v"}, {"a", "x", "2"}},
     "[a]\r\nx=2\r\n[New]\r\nk=v\r\n"s},
    {"first of duplicate sections and keys replaced",
     "[a]\r\nx=1\r\nX=2\r\n[A]\r\nx=3\r\n"s,
     {{"A", "x", "new"}},
     "[a]\r\nx=new\r\nX=2\r\n[A]\r\nx=3\r\n"s},
    {"no value deletes the key, no key the section",
     "[a]\r\nx=1\r\ny=2\r\n[b]\r\nz=1\r\n[c]\r\nq=1\r\n"s,
     {{"a", "x", nullptr}, {"B", nullptr, nullptr}, {"c", "q", ""}, {"gone", nullptr, nullptr}},
     "[a]\r\ny=2\r\n[c]\r\nq=\r\n"s},
    {"the nameless section is the top of the file",
     "top=1\r\n[a]\r\nx=1\r\n"s,
     {{"", "new", "2"}},
     "top=1\r\nnew=2\r\n[a]\r\nx=1\r\n"s},
    {"a line without equals sign takes the value",
     "[a]\r\nwords\r\n"s,
     {{"a", "words", "v"}},
     "[a]\r\nwords=v\r\n"s},
    {"last line without line end", "[a]\r\nx=1"s, {{"a", "y", "2"}}, "[a]\r\nx=1\r\ny=2\r\n"s},
    {"UTF-8 byte order mark kept",
     "\xEF\xBB\xBF[a]\r\nx=1\r\n"s,
     {{"a", "y", "2"}},
     "\xEF\xBB\xBF[a]\r\nx=1\r\ny=2\r\n"s},
    {"UTF-16 kept", Utf16Le("[a]\r\nx=1\r\n"), {{"a", "x", "22"}}, Utf16Le("[a]\r\nx=22\r\n")},
    {"deleting from a missing file creates none",
     std::nullopt,
     {{"a", "x", nullptr}, {"a", nullptr, nullptr}},
     std::nullopt},

    {"blank lines and spacing of other lines",
     "[a]\r\n  x  =  1  \r\n\r\n; c\r\n\r\n[b]\r\ny=2\r\n"s,
     {{"b", "y", "3"}, {"a", "z", "4"}},
     "[a]\r\nx=1\r\n; c\r\nz=4\r\n[b]\r\ny=3\r\n"s,
     Departure{"[a]\r\n  x  =  1  \r\n\r\n; c\r\nz=4\r\n\r\n[b]\r\ny=3\r\n"s,
               {},
               "Wine rewrites the whole file from its parse; the posix layer keeps every "
               "line it does not change byte for byte, so a person's layout survives"}},
    {"LF line ends",
     "[a]\nx=1\n"s,
     {{"a", "y", "2"}, {"b", "z", "3"}},
     "[a]\r\nx=1\r\ny=2\r\n[b]\r\nz=3\r\n"s,
     Departure{"[a]\nx=1\ny=2\n[b]\nz=3\n"s,
               {},
               "the posix layer keeps the file's own line ends, as it keeps its other lines"}},
    {"blanks around names and value",
     std::nullopt,
     {{" S p ", "\tk k ", " v v "}},
     "[S p ]\r\nk k =v v \r\n"s,
     Departure{"[S p]\r\nk k=v v\r\n"s,
               {},
               "Wine keeps the trailing blanks of a new entry (not of one it replaces); "
               "they never read back, and the posix layer always trims them"}},
    {"line breaks in a value, equals sign in a key",
     "[a]\r\nx=1\r\n"s,
     {{"a", "evil", "1\r\n[injected]\r\nq=1"}, {"a", "k=x", "v"}},
     "[a]\r\nx=1\r\nevil=1\r\nk=x=v\r\n[injected]\r\nq=1\r\n"s,
     Departure{"[a]\r\nx=1\r\n"s,
               {false, false},
               "Wine writes them as they are, and the file then reads back as other "
               "sections and keys; the posix layer refuses such a write"}},
};

// gtest finds this overload through argument-dependent lookup, so a failing case is reported by
// its name and not as a dump of its bytes.
void PrintTo(const WriteCase& test, std::ostream* out) { *out << test.name; }

class ProfileWrite : public testing::TestWithParam<WriteCase> {};

TEST_P(ProfileWrite, LeavesExpectedBytes) {
    const WriteCase& test = GetParam();
    // These are copies, so the posix override below can replace them without touching the shared
    // table.
    std::optional<std::string> after = test.after;
    std::vector<bool> results;
    for (const Write& write : test.writes) results.push_back(write.succeeds);
#ifndef _WIN32
    // Only non-Windows builds take a Departure; under Wine every case checks the Wine bytes.
    if (test.posix) {
        SCOPED_TRACE(std::string("kept on purpose: ") + test.posix->reason);
        after = test.posix->after;
        if (!test.posix->results.empty()) results = test.posix->results;
    }
#endif
    TemporaryFolder folder;
    const std::string path = folder.File("profile.ini");
    // With no before, the file does not exist when the first write runs. That is how creating a
    // file, and not creating one when deleting, are tested.
    if (test.before) WriteTextFile(path, *test.before);

    for (std::size_t index = 0; index < test.writes.size(); ++index) {
        const Write& write = test.writes[index];
        // results is indexed in step with writes, so a Departure's results must have one entry per
        // write, as the two-write refusal case has.
        EXPECT_EQ(platform::WriteProfileEntry(write.section, write.key, write.value, path.c_str()),
                  results[index])
            << "write " << index;
    }
    // A nullopt after means the writes must not have created the file.
    if (after) {
        EXPECT_EQ(ReadTextFile(path), *after);
    } else {
        EXPECT_FALSE(std::filesystem::exists(path));
    }
}

// Builds a gtest-legal case name: letters and digits are kept, each run of other characters
// becomes one underscore, and there are none at the ends. "new file, written with CR LF" becomes
// "new_file_written_with_CR_LF", because the ", " after "file" adds one underscore and the space
// is skipped. Distinct names must stay distinct, since gtest refuses duplicates.
std::string CaseName(const testing::TestParamInfo<WriteCase>& info) {
    std::string name;
    for (const char* at = info.param.name; *at != '\0'; ++at) {
        const char character = *at;
        const bool keep = (character >= 'a' && character <= 'z') ||
                          (character >= 'A' && character <= 'Z') ||
                          (character >= '0' && character <= '9');
        if (keep) {
            name += character;
        } else if (!name.empty() && name.back() != '_') {
            name += '_';
        }
    }
    while (!name.empty() && name.back() == '_') name.pop_back();
    return name;
}

INSTANTIATE_TEST_SUITE_P(Cases, ProfileWrite, testing::ValuesIn(kCases), CaseName);

// A written file reads back as written, through the same layer.
TEST(ProfileWrite, ReadsBackWhatWasWritten) {
    TemporaryFolder folder;
    const std::string path = folder.File("report.ini");
    // Sixty-four bytes is enough for both values read here.
    char buffer[64];
    ASSERT_TRUE(platform::WriteProfileEntry("ADRTP", "ExitCode", "0", path.c_str()));
    platform::ReadProfileString("ADRTP", "ExitCode", "", buffer, sizeof buffer, path.c_str());
    EXPECT_STREQ(buffer, "0");
    // Section and key are spelled in a different case, so this write replaces the first entry. The
    // value's outer blanks and double quotes do not read back: the read returns just quoted.
    ASSERT_TRUE(platform::WriteProfileEntry("ADRTP", "EXITCODE", " \"quoted\" ", path.c_str()));
    platform::ReadProfileString("adrtp", "exitcode", "", buffer, sizeof buffer, path.c_str());
    EXPECT_STREQ(buffer, "quoted");
}

}  // namespace
