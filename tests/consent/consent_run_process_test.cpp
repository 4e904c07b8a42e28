// Consent runs as a reader lives them: the built program started with a real command
// line, its dialog answered through its controls, and the registry read back afterwards.
// The same scenarios run natively and against the Windows program under Wine.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "platform/identifiers.h"
#include "platform/registry.h"
#include "platform/text_conversion.h"
#include "registry/reg_key.h"
#include "registry/registry_layout.h"
#include "tests/support/dialog_run.h"
#include "tests/support/program_registry.h"
#include "tests/support/program_runner.h"
#include "tests/support/temporary_folder.h"

namespace {

namespace layout = registry_layout;
using platform::kRegistrySuccess;

// Every run in this file starts with this command line, so the book key is LIVRE42. The
// expectations below read back "auteur", "SKU-7" and "P9" from that key, so they must change
// together with these values.
const std::vector<std::string> kBookArguments = {"-mode",
                                                 "1",
                                                 "-autorunbookid",
                                                 "LIVRE42",
                                                 "-authoruserid",
                                                 "auteur",
                                                 "-authorliradosku",
                                                 "SKU-7",
                                                 "-authorpartnerid",
                                                 "P9"};

// A registry value as the test reads it back; "(absent)" when it cannot be read.
std::string ReadString(platform::RegistryKeyHandle root, const std::string& path,
                       const char* name) {
    // Opens the key for reading and copies the string into a buffer of kStringValueSize bytes. If
    // either step fails, the result is "(absent)", which tests compare like any other text.
    RegKey key;
    if (key.Open(root, path.c_str(), platform::kKeyRead) != kRegistrySuccess) return "(absent)";
    char buffer[layout::kStringValueSize];
    std::uint32_t byteCount = sizeof buffer;
    if (key.QueryString(name, buffer, &byteCount) != kRegistrySuccess) return "(absent)";
    // The returned count includes the terminating NUL, so one byte is dropped: "auteur" comes back
    // as 7 bytes and yields 6 characters. A count of zero yields an empty string.
    return std::string(buffer, byteCount > 0 ? byteCount - 1 : 0);
}

// Reads a DWORD under the current user's root. The result is -1 when either the key or the value
// cannot be read, so an expectation of 0 or 1 also proves that the value exists.
long ReadDword(const std::string& path, const char* name) {
    RegKey key;
    std::uint32_t value = 0;
    if (key.Open(platform::CurrentUserRoot(), path.c_str(), platform::kKeyRead) !=
            kRegistrySuccess ||
        key.QueryDword(name, &value) != kRegistrySuccess) {
        return -1;
    }
    return static_cast<long>(value);
}

// Reads a value of any type into a 64-byte buffer, without checking its type. An empty vector
// means the key or the value could not be read.
std::vector<unsigned char> ReadBinary(const std::string& path, const char* name) {
    RegKey key;
    if (key.Open(platform::CurrentUserRoot(), path.c_str(), platform::kKeyRead) !=
        kRegistrySuccess) {
        return {};
    }
    std::vector<unsigned char> bytes(64);
    std::uint32_t byteCount = static_cast<std::uint32_t>(bytes.size());
    if (platform::QueryRegistryValue(key.Handle(), name, nullptr, bytes.data(), &byteCount) !=
        kRegistrySuccess) {
        return {};
    }
    // The query reports how many bytes it wrote, so the vector shrinks to the value's true size. A
    // time stamp gives 16.
    bytes.resize(byteCount);
    return bytes;
}

// Uses ASSERT_EQ inside a void helper. In gtest a failure here returns only from this helper, so
// the calling test goes on running.
void WriteValue(const std::string& path, const char* name, const char* text) {
    RegKey key;
    ASSERT_EQ(key.Create(platform::CurrentUserRoot(), path.c_str()), kRegistrySuccess);
    ASSERT_EQ(key.SetString(name, text), kRegistrySuccess);
}

// Seeds the referrals key's last-answer DWORD, as an earlier run would leave it, before the
// program starts.
void WriteLastAnswer(std::uint32_t answer) {
    RegKey key;
    ASSERT_EQ(layout::CreateReferralsKey(key), kRegistrySuccess);
    ASSERT_EQ(key.SetDword(layout::kLastReaderTrackValue, answer), kRegistrySuccess);
}

std::string ReaderId() {
    return ReadString(platform::CurrentUserRoot(), layout::kUserDataKeyPath,
                      layout::kReaderIdValue);
}

// A book key lies directly below the referrals key and is named by the book id. An id holding a
// backslash, such as "Collection\\Tome 1", therefore names a nested path.
std::string BookPath(const std::string& bookId) {
    return std::string(layout::kReferralsKeyPath) + "\\" + bookId;
}

// True only when the text parses and formatting the parsed value again gives back exactly the same
// text. A lower-case identifier can parse but fails the final comparison, and "(absent)" fails at
// the parse.
bool IsCanonicalGuid(const std::string& text) {
    std::u16string wide;
    platform::Guid guid;
    std::u16string formatted;
    std::string canonical;
    return platform::AnsiToWide(text.c_str(), &wide) &&
           platform::ParseGuid(wide.c_str(), &guid) == platform::kNoError &&
           platform::FormatGuid(guid, &formatted) == platform::kNoError &&
           platform::WideToAnsi(formatted.c_str(), &canonical) && canonical == text;
}

// "enabled checked" and the like: how control id stood in a snapshot.
std::string ControlState(const std::vector<std::string>& snapshot, int id) {
    // The trailing space keeps id 1 from matching lines that begin "1001" or "1002".
    const std::string prefix = std::to_string(id) + " ";
    for (const std::string& line : snapshot) {
        if (line.compare(0, prefix.size(), prefix) != 0) continue;
        // A line has the form `<id> <class> <state words> "<caption>"`. The state is everything
        // between the space that ends the class and the space before the opening quote, for
        // example "enabled checked".
        const std::size_t classEnd = line.find(' ', prefix.size());
        const std::size_t stateEnd = line.find(" \"", classEnd);
        return line.substr(classEnd + 1, stateEnd - classEnd - 1);
    }
    // When no line starts with the id, the text names the missing control, so the failed
    // comparison says which control was missing.
    return "(no control " + std::to_string(id) + ")";
}

// The expected states of the two answer controls and of Continue, each written exactly as
// ControlState returns them.
struct AnswerState {
    const char* yes;
    const char* no;
    const char* continueButton;
};

// Control 1001 is checked as the yes answer, 1002 as the no answer, and 1 as Continue.
void ExpectAnswers(const std::vector<std::string>& snapshot, const AnswerState& expected) {
    EXPECT_EQ(ControlState(snapshot, 1001), expected.yes);
    EXPECT_EQ(ControlState(snapshot, 1002), expected.no);
    EXPECT_EQ(ControlState(snapshot, 1), expected.continueButton);
}

// Neither answer is checked and Continue is disabled. The first test relies on this to show that
// clicking Continue first has no effect.
constexpr AnswerState kNothingChosen = {"enabled unchecked", "enabled unchecked", "disabled -"};
constexpr AnswerState kYesChosen = {"enabled checked", "enabled unchecked", "enabled -"};
constexpr AnswerState kNoChosen = {"enabled unchecked", "enabled checked", "enabled -"};

class ConsentRun : public testing::Test {
protected:
    // Each test constructs its own registry_ before the test body runs and keeps it until the test
    // ends.
    ProgramRegistry registry_;
};

TEST_F(ConsentRun, FirstRunAsksWithNothingChosenAndStoresTheAcceptance) {
    // Taken before the program starts, so the stored time stamp can be checked against a window
    // that opens here.
    const auto before = std::chrono::system_clock::now();
    // Three steps give three snapshots. Judging by the counts and comparisons in these tests,
    // snapshot i shows the dialog just before step i runs.
    const DialogRun run = RunProgramWithDialog(kBookArguments, "click 1; click 1001; click 1");
    // The exit code is 1 for accepting runs and for refusing runs alike, so it does not encode the
    // answer.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errors, "");
    ASSERT_EQ(run.snapshots.size(), 3u);
    EXPECT_EQ(run.snapshots[0][0], "dialog \"Utilisation du livre Web et confidentialité\"");
    ExpectAnswers(run.snapshots[0], kNothingChosen);
    ExpectAnswers(run.snapshots[1], kNothingChosen);  // a disabled Continue did nothing
    ExpectAnswers(run.snapshots[2], kYesChosen);

    EXPECT_TRUE(IsCanonicalGuid(ReaderId())) << ReaderId();
    const std::string book = BookPath("LIVRE42");
    const platform::RegistryKeyHandle user = platform::CurrentUserRoot();
    EXPECT_EQ(ReadString(user, book, layout::kAuthorUserIdValue), "auteur");
    EXPECT_EQ(ReadString(user, book, layout::kAuthorSkuValue), "SKU-7");
    EXPECT_EQ(ReadString(user, book, layout::kAuthorPartnerIdValue), "P9");
    EXPECT_EQ(ReadDword(book, layout::kReaderTrackValue), 1);
    EXPECT_EQ(ReadDword(layout::kReferralsKeyPath, layout::kLastReaderTrackValue), 1);

    // The time stamp is the run's UTC time, as eight little-endian 16-bit fields.
    const std::vector<unsigned char> stamp = ReadBinary(book, layout::kTimeStampValue);
    ASSERT_EQ(stamp.size(), 16u);
    // Joins two bytes little-endian: the bytes 0x2C and 0x01 give 0x012C, which is 300.
    auto field = [&](int index) { return stamp[2 * index] | (stamp[2 * index + 1] << 8); };
    const std::time_t startSeconds = std::chrono::system_clock::to_time_t(before);
    // The date fields are compared with the UTC date at the start of the run.
    std::tm utc = *std::gmtime(&startSeconds);
    EXPECT_EQ(field(0), utc.tm_year + 1900);
    EXPECT_EQ(field(1), utc.tm_mon + 1);
    EXPECT_EQ(field(2), utc.tm_wday);
    EXPECT_EQ(field(3), utc.tm_mday);
    // Both sides are turned into seconds since midnight. A start at 10:00:05 gives 36005, so the
    // stamp must lie between 36005 and 36125.
    const int stampSeconds = field(4) * 3600 + field(5) * 60 + field(6);
    const int startOfRun = utc.tm_hour * 3600 + utc.tm_min * 60 + utc.tm_sec;
    EXPECT_GE(stampSeconds, startOfRun);
    EXPECT_LE(stampSeconds, startOfRun + 120);
    // The eighth field is only required to be below 1000.
    EXPECT_LT(field(7), 1000);
}

// A stored 1 preselects yes and a stored 0 preselects no. The value 7 is neither, so nothing is
// preselected. The single "click 1" step then has to accept whatever is already shown.
TEST_F(ConsentRun, TheLastAnswerIsPreselected) {
    const struct {
        std::uint32_t lastAnswer;
        AnswerState shown;
        long stored;
    } cases[] = {{1, kYesChosen, 1}, {0, kNoChosen, 0}, {7, kNothingChosen, 0}};
    // The registry is shared across the loop, so each case overwrites the last answer before its
    // run.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lastAnswer);
        WriteLastAnswer(c.lastAnswer);
        const DialogRun run = RunProgramWithDialog(kBookArguments, "click 1");
        ASSERT_EQ(run.snapshots.size(), 1u);
        ExpectAnswers(run.snapshots[0], c.shown);
        // With nothing chosen Continue stays disabled, the script cannot finish, and the run
        // reports errors. No registry values are checked for this case.
        if (c.lastAnswer == 7) {
            // Continue stays disabled until the reader chooses.
            EXPECT_NE(run.errors, "");
            continue;
        }
        EXPECT_EQ(run.errors, "");
        EXPECT_EQ(ReadDword(BookPath("LIVRE42"), layout::kReaderTrackValue), c.stored);
        EXPECT_EQ(ReadDword(layout::kReferralsKeyPath, layout::kLastReaderTrackValue), c.stored);
    }
}

// Cancel comes between choosing yes and choosing no. Snapshots 1 and 2 bracket it, and the no
// answer with Continue still completes the run afterwards.
TEST_F(ConsentRun, EscapeAndTheCloseBoxLeaveTheDialogOpen) {
    const DialogRun run =
        RunProgramWithDialog(kBookArguments, "click 1001; cancel; click 1002; click 1");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errors, "");
    ASSERT_EQ(run.snapshots.size(), 4u);
    EXPECT_EQ(run.snapshots[2], run.snapshots[1]);  // cancel changed nothing
    ExpectAnswers(run.snapshots[3], kNoChosen);
}

// The stored invalid identifier survives a refusal, while the author values are still written into
// the book key.
TEST_F(ConsentRun, ADecliningReaderGetsNoIdentifier) {
    WriteValue(layout::kUserDataKeyPath, layout::kReaderIdValue, "not a guid");
    const DialogRun run = RunProgramWithDialog(kBookArguments, "click 1002; click 1");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(ReaderId(), "not a guid");
    EXPECT_EQ(ReadDword(BookPath("LIVRE42"), layout::kReaderTrackValue), 0);
    EXPECT_EQ(ReadDword(layout::kReferralsKeyPath, layout::kLastReaderTrackValue), 0);
    EXPECT_EQ(
        ReadString(platform::CurrentUserRoot(), BookPath("LIVRE42"), layout::kAuthorUserIdValue),
        "auteur");
}

TEST_F(ConsentRun, AcceptingKeepsAdoptsOrReplacesTheIdentifier) {
    const std::string valid = "{0F3C2B1A-9E8D-4C7B-A6F5-E4D3C2B1A098}";

    // Adopted from the reader software's "UserID", in canonical form.
    WriteValue(layout::kUserDataKeyPath, layout::kReaderIdValue, "garbage");
    // The user id is stored in lower case. Accepting must adopt it in braced upper-case form and
    // leave the original value as it was.
    WriteValue(layout::kUserDataKeyPath, layout::kReaderSoftwareUserIdValue,
               "{0f3c2b1a-9e8d-4c7b-a6f5-e4d3c2b1a098}");
    EXPECT_EQ(RunProgramWithDialog(kBookArguments, "click 1001; click 1").exitCode, 1);
    EXPECT_EQ(ReaderId(), valid);
    EXPECT_EQ(ReadString(platform::CurrentUserRoot(), layout::kUserDataKeyPath,
                         layout::kReaderSoftwareUserIdValue),
              "{0f3c2b1a-9e8d-4c7b-a6f5-e4d3c2b1a098}");

    // Kept, and the book's first time stamp with it, on a second accepting run.
    const std::vector<unsigned char> firstStamp =
        ReadBinary(BookPath("LIVRE42"), layout::kTimeStampValue);
    // Only "click 1" is given: the last answer, stored as 1 by the first run, preselects yes. The
    // book key already exists, so its first time stamp must stay byte for byte the same.
    EXPECT_EQ(RunProgramWithDialog(kBookArguments, "click 1").exitCode, 1);
    EXPECT_EQ(ReaderId(), valid);
    EXPECT_EQ(ReadBinary(BookPath("LIVRE42"), layout::kTimeStampValue), firstStamp);
}

TEST_F(ConsentRun, AnEmptyBookIdStillAsksButRecordsNoReferral) {
    // There are no book options, yet the dialog still shows, giving two snapshots for two steps.
    // Accepting still makes an identifier.
    const DialogRun run = RunProgramWithDialog({"-mode", "1"}, "click 1001; click 1");
    EXPECT_EQ(run.exitCode, 1);
    ASSERT_EQ(run.snapshots.size(), 2u);
    EXPECT_TRUE(IsCanonicalGuid(ReaderId()));
    RegKey referrals;
    // Not even the last answer is stored: the referrals key itself is never created.
    EXPECT_EQ(layout::OpenReferralsKeyToRead(referrals), platform::kRegistryNotFound);
}

TEST_F(ConsentRun, ANestedBookIdIsOneBookOfTheReader) {
    std::vector<std::string> arguments = {"-mode", "1", "-autorunbookid", "Collection\\Tome 1"};
    EXPECT_EQ(RunProgramWithDialog(arguments, "click 1002; click 1").exitCode, 1);
    // The book's answer sits two levels below the referrals key.
    EXPECT_EQ(ReadDword(BookPath("Collection\\Tome 1"), layout::kReaderTrackValue), 0);

    RegKey referrals;
    // The referrals key has exactly one direct subkey, so the nested id counts as one book.
    ASSERT_EQ(layout::OpenReferralsKeyToRead(referrals), kRegistrySuccess);
    std::uint32_t books = 0;
    EXPECT_EQ(platform::CountRegistrySubkeys(referrals.Handle(), &books), kRegistrySuccess);
    EXPECT_EQ(books, 1u);
}

// A value that begins with a quote ends where its argument ends: the options after it
// keep their own values.
TEST_F(ConsentRun, ABookIdBeginningWithAQuoteLeavesTheNextOptionAlone) {
    // The book key keeps the leading quote in its name, and -authoruserid still reaches X.
    const DialogRun run = RunProgramWithDialog(
        {"-mode", "1", "-autorunbookid", "\"abc", "-authoruserid", "X"}, "click 1002; click 1");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(
        ReadString(platform::CurrentUserRoot(), BookPath("\"abc"), layout::kAuthorUserIdValue),
        "X");
}

// A book id is one key name, which may have 256 characters: a longer one gets no book
// key, only the reader's last answer beside the books.
TEST_F(ConsentRun, ABookIdLongerThanAKeyNameRecordsNoReferral) {
    const struct {
        std::size_t length;
        bool recorded;
    } cases[] = {{256, true}, {257, false}, {300, false}};
    // The registry persists across the cases of this test, so the expected count grows by one only
    // for the recorded 256-character case.
    std::uint32_t booksBefore = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        const std::string bookId(c.length, 'B');
        const DialogRun run =
            RunProgramWithDialog({"-mode", "1", "-autorunbookid", bookId}, "click 1002; click 1");
        EXPECT_EQ(run.exitCode, 1);

        RegKey referrals;
        ASSERT_EQ(layout::OpenReferralsKeyToRead(referrals), kRegistrySuccess);
        std::uint32_t books = 0;
        EXPECT_EQ(platform::CountRegistrySubkeys(referrals.Handle(), &books), kRegistrySuccess);
        EXPECT_EQ(books, booksBefore + (c.recorded ? 1u : 0u));
        booksBefore = books;
        // Below the referrals key: Wine's ANSI calls take no path of over 260 characters.
        RegKey book;
        // Seeded with 99, so a failed query can never pass for the expected 0.
        std::uint32_t track = 99;
        const bool found =
            book.Open(referrals.Handle(), bookId.c_str(), platform::kKeyRead) == kRegistrySuccess &&
            book.QueryDword(layout::kReaderTrackValue, &track) == kRegistrySuccess;
        EXPECT_EQ(found, c.recorded);
        if (found) {
            EXPECT_EQ(track, 0u);
        }
        // Every case refuses, and the last answer is stored as 0 even when no book key is made.
        EXPECT_EQ(ReadDword(layout::kReferralsKeyPath, layout::kLastReaderTrackValue), 0);
    }
}

// A silent install has nobody at the screen: no dialog, and nobody's consent. The book's
// entry records the refusal, no identifier is made, and the reader's last answer stands.
// "silent" is read from the command line and the parameters file, the file's value last.
struct SilentCase {
    // Used both as the gtest case name and as the text PrintTo writes.
    const char* name;
    std::vector<std::string> options;  // on the command line
    const char* fileLine;              // in [parameters]; none when null
    long lastAnswerBefore;             // -1: none stored
    // The expected outcome: whether the run must be treated as silent.
    bool silent;
};

void PrintTo(const SilentCase& silentCase, std::ostream* stream) { *stream << silentCase.name; }

class SilentConsentRun : public testing::TestWithParam<SilentCase> {
protected:
    ProgramRegistry registry_;
    // Holds the parameters file for the cases that have a file line.
    TemporaryFolder folder_;
};

TEST_P(SilentConsentRun, ShowsNoDialogAndRecordsARefusalThatIsNobodysAnswer) {
    const SilentCase& c = GetParam();
    // A negative value stores nothing, so the last answer stays absent.
    if (c.lastAnswerBefore >= 0) WriteLastAnswer(static_cast<std::uint32_t>(c.lastAnswerBefore));
    std::vector<std::string> arguments = kBookArguments;
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    if (c.fileLine != nullptr) {
        const std::string parameters = folder_.File("consentement.ini");
        // The file gets a [parameters] section and the case's line, both ending in CRLF. Its path
        // is passed after every other option.
        WriteTextFile(parameters, std::string("[parameters]\r\n") + c.fileLine + "\r\n");
        arguments.insert(arguments.end(), {"-parametersfilepath", parameters});
    }

    // A dialog that shows is accepted.
    const DialogRun run = RunProgramWithDialog(arguments, "click 1001; click 1");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.snapshots.size(), c.silent ? 0u : 2u) << run.errors;

    const std::string book = BookPath("LIVRE42");
    EXPECT_EQ(ReadDword(book, layout::kReaderTrackValue), c.silent ? 0 : 1);
    // When silent, the last answer must equal the value seeded before the run. For -1 this also
    // means it is still unreadable, because ReadDword returns -1 for a missing value.
    EXPECT_EQ(ReadDword(layout::kReferralsKeyPath, layout::kLastReaderTrackValue),
              c.silent ? c.lastAnswerBefore : 1);
    // An identifier is only made when somebody accepted.
    EXPECT_EQ(IsCanonicalGuid(ReaderId()), !c.silent) << ReaderId();
    EXPECT_EQ(ReadString(platform::CurrentUserRoot(), book, layout::kAuthorSkuValue), "SKU-7");
    // A silent run still writes the book's author values and a 16-byte time stamp.
    EXPECT_EQ(ReadBinary(book, layout::kTimeStampValue).size(), 16u);
}

// "/SILENT" checks that the option name works with a slash and in capitals. "0" and "oui" must
// both ask the person. "TheFilesZeroWins" shows that the file's silent=0 overrides -silent 1 given
// on the command line.
INSTANTIATE_TEST_SUITE_P(
    Options, SilentConsentRun,
    testing::Values(SilentCase{"OnTheCommandLine", {"-silent", "1"}, nullptr, 1, true},
                    SilentCase{"InTheFile", {}, "silent=1", -1, true},
                    SilentCase{"NamedInCapitals", {"/SILENT", "1"}, nullptr, 0, true},
                    SilentCase{"ZeroAsksThePerson", {"-silent", "0"}, nullptr, 0, false},
                    SilentCase{"AnotherValueAsksThePerson", {"-silent", "oui"}, nullptr, -1, false},
                    SilentCase{"TheFilesZeroWins", {"-silent", "1"}, "silent=0", 0, false}),
    [](const testing::TestParamInfo<SilentCase>& row) { return std::string(row.param.name); });

}  // namespace
