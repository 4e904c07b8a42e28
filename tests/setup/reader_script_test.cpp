// The reader script against the platform's registry and COM: the hive store and the .so
// fixture natively, the real registry and CoCreateInstance with the .dll under Wine. The
// same inputs give the same bytes on both; natively node also reads each script back.
#include "setup/reader_script.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/com.h"
#include "platform/registry.h"
#include "registry/registry_layout.h"
#include "setup/setup_settings.h"
#include "tests/support/code_page_text.h"
#include "tests/support/program_registry.h"
#include "tests/support/reader_component_registration.h"
#include "tests/support/sample_page_reader.h"
#include "tests/support/script_variables.h"
#include "tests/support/stored_values.h"
#include "tests/support/temporary_folder.h"
#include "tests/support/test_environment.h"
#include "tests/ui/built_resources.h"
#include "ui/module_handles.h"
#include "ui/resource_ids.h"

namespace {

using registry_layout::kAuthorPartnerIdValue;
using registry_layout::kAuthorSkuValue;
using registry_layout::kAuthorUserIdValue;
using registry_layout::kReaderIdValue;
using registry_layout::kReaderTrackValue;
using registry_layout::kReferralsKeyPath;
using registry_layout::kUserDataKeyPath;

// Expected as ReaderUser when no reader id is stored and tracking is allowed, as in the
// NothingStored case.
const std::string kNoReaderId = "{00000000-0000-0000-0000-000000000000}";
// Expected as ReaderUser when tracking is 0, even though kReaderId is stored in that case.
const std::string kRefusedReaderId = "{00000000-0000-0000-0000-000000000001}";
// The reader id that kWholeRecord stores and the script passes through unchanged.
const std::string kReaderId = "{6B29FC40-CA47-1067-B31D-00DD010662DA}";

// Path of one book's key under the referrals key; nested ids such as "Serie\\Tome1" give nested
// keys.
std::string Book(const std::string& bookId) {
    return std::string(kReferralsKeyPath) + "\\" + bookId;
}

// One registry write for a case to make before the script is written.
struct Stored {
    std::string keyPath;
    const char* name;  // nullptr: the key alone
    StoredValue value;
};

// Fields follow the order in which the script writes its eight variables, so brace-initialised
// cases list them in that order. readerAutorunCount is the only number.
struct ScriptValues {
    std::string authorUser, authorSku, authorPartner, readerUser;
    std::int32_t readerAutorunCount = 0;
    std::string readerSku, readerPartner, webBookId;
};

std::string Header() {
    std::string header;
    // A missing resource fails the test and leaves the header empty.
    EXPECT_TRUE(ReadBuiltString(READER_SCRIPT_HEADER_STRING, &header));
    return header;
}

// The file as it must be for values that need no escaping, with CR LF line ends.
std::string ExpectedScript(const ScriptValues& values) {
    std::string header = Header();
    std::string script;
    // Each LF of the header becomes CR LF. For a header "a\nb" the script starts
    // "a\r\nb\r\n\r\n\r\n".
    for (const char character : header)
        script += character == '\n' ? "\r\n" : std::string(1, character);
    script += "\r\n\r\n\r\n";
    const auto line = [&](const char* name, const std::string& value) {
        script += std::string("var ") + name + " = \"" + value + "\";\r\n";
    };
    line("AuthorUser", values.authorUser);
    line("AuthorSKU", values.authorSku);
    line("AuthorPartner", values.authorPartner);
    line("ReaderUser", values.readerUser);
    // Written without quotes, as a JavaScript number.
    script += "var ReaderAutorunCount = " + std::to_string(values.readerAutorunCount) + ";\r\n";
    line("ReaderSKU", values.readerSku);
    line("ReaderPartner", values.readerPartner);
    line("WebBookID", values.webBookId);
    return script;
}

// Each variable as the node helper lists it: name, JavaScript type and value, in script order.
std::vector<std::string> NodeView(const ScriptValues& values) {
    return {"AuthorUser=string:" + values.authorUser,
            "AuthorSKU=string:" + values.authorSku,
            "AuthorPartner=string:" + values.authorPartner,
            "ReaderUser=string:" + values.readerUser,
            "ReaderAutorunCount=number:" + std::to_string(values.readerAutorunCount),
            "ReaderSKU=string:" + values.readerSku,
            "ReaderPartner=string:" + values.readerPartner,
            "WebBookID=string:" + values.webBookId};
}

class ReaderScriptTest : public testing::Test {
protected:
    void SetUp() override {
        // String resources such as the script header come from the built program module.
        ResourceModule = BuiltProgramModule();
        // Clears settings a previous test may have changed, before this fixture's defaults are
        // set.
        ResetSetupSettings();
        SetupSettings.ReaderScriptPath.Assign(scriptPath_.c_str());
        SetupSettings.BookId.Assign("Livre1");
        SetupSettings.TrackingAllowed = 1;
        // As the entry point does before any mode runs.
        platform::InitializeCom();
    }
    // Ends the apartment SetUp opened, so each test starts and ends with none.
    void TearDown() override { platform::UninitializeCom(); }

    static void Store(const std::vector<Stored>& stored) {
        for (const Stored& entry : stored) {
            // A nameless entry makes only its key, through a placeholder empty value. Such keys
            // still count as books, as the NestedBookKeysCountOnce case shows.
            if (entry.name == nullptr) {
                WriteValue(entry.keyPath, "Marque", TextValue(""));
            } else {
                WriteValue(entry.keyPath, entry.name, entry.value);
            }
        }
    }

    // Writes the script and checks it byte for byte and, natively, as node reads it.
    void ExpectScript(const ScriptValues& values) {
        // The run reports 1 in every case these tests check, including failures to write.
        EXPECT_EQ(WriteReaderScript(), 1);
        EXPECT_EQ(ReadTextFile(scriptPath_), ExpectedScript(values));
        // Skipped when the helper returns no value.
        if (const auto variables = ReadScriptVariablesWithNode(scriptPath_)) {
            EXPECT_EQ(*variables, NodeView(values));
        }
    }

    ProgramRegistry registry_;
    TemporaryFolder folder_;
    // Declared after folder_, so the folder already exists when this path is built from it.
    const std::string scriptPath_ = folder_.File("lecteur.js");
};

struct ScriptCase {
    const char* name;
    std::vector<Stored> stored;
    std::optional<ReaderAnswers> component;  // nullopt: none registered
    // Passed straight to SetupSettings.TrackingAllowed, not read from the stored "ReaderTrack"
    // value.
    std::int32_t trackingAllowed;
    const char* bookId;
    ScriptValues expected;
};

void PrintTo(const ScriptCase& testCase, std::ostream* stream) { *stream << testCase.name; }

class ReaderScriptTable : public ReaderScriptTest,
                          public testing::WithParamInterface<ScriptCase> {};

TEST_P(ReaderScriptTable, WritesTheEightValuesFromTheirSources) {
    const ScriptCase& script = GetParam();
    Store(script.stored);
    // The registration lives until the end of the test, so it covers the whole script write.
    std::optional<ReaderComponentRegistration> component;
    if (script.component) component.emplace(*script.component);
    SetupSettings.TrackingAllowed = script.trackingAllowed;
    SetupSettings.BookId.Assign(script.bookId);

    ExpectScript(script.expected);
    // The component was asked once and released again.
    if (component) {
        EXPECT_EQ(component->Log(), "created\nreleased\n");
    }
}

// Livre1 and Livre2 give the referrals key two books, hence a ReaderAutorunCount of 2 in the
// WholeRecordAndBothAnswers case.
const std::vector<Stored> kWholeRecord = {
    {kUserDataKeyPath, kReaderIdValue, TextValue(kReaderId)},
    {Book("Livre1"), kAuthorUserIdValue, TextValue("auteur-7")},
    {Book("Livre1"), kAuthorSkuValue, TextValue("SKU-A")},
    {Book("Livre1"), kAuthorPartnerIdValue, TextValue("partenaire 3")},
    {Book("Livre1"), kReaderTrackValue, DwordValue(0)},
    {Book("Livre2"), nullptr, {}},
};

// 511 characters fit and 512 do not: in both 511And512 cases the 512-long value comes out empty,
// or kNoReaderId for the reader id, while the 511-long one comes through whole.
const std::string k511(511, 'x');
const std::string k512(512, 'x');

// The expected ReaderAutorunCount is the number of direct subkeys of the referrals key, or 0 when
// tracking is 0. Serie\\Tome1 and Serie\\Tome2 share one subkey, Serie, so with Livre1 they count
// 2. Only a missing reader id gives kNoReaderId; a stored empty or odd one is copied as it is.
INSTANTIATE_TEST_SUITE_P(
    Sources, ReaderScriptTable,
    testing::Values(
        ScriptCase{"NothingStoredAndNoComponent",
                   {},
                   std::nullopt,
                   1,
                   "Livre1",
                   {"", "", "", kNoReaderId, 0, "", "", "Livre1"}},
        ScriptCase{"WholeRecordAndBothAnswers",
                   kWholeRecord,
                   ReaderAnswers{"SKU-L", "P-9"},
                   1,
                   "Livre1",
                   {"auteur-7", "SKU-A", "partenaire 3", kReaderId, 2, "SKU-L", "P-9", "Livre1"}},
        // The stored "ReaderTrack" 0 plays no part here: the run passes the flag in.
        ScriptCase{
            "TrackingNotAllowedHidesTheReaderOnly",
            kWholeRecord,
            ReaderAnswers{"SKU-L", "P-9"},
            0,
            "Livre1",
            {"auteur-7", "SKU-A", "partenaire 3", kRefusedReaderId, 0, "SKU-L", "P-9", "Livre1"}},
        ScriptCase{"EmptyReaderIdIsTakenAsItIs",
                   {{kUserDataKeyPath, kReaderIdValue, TextValue("")}},
                   std::nullopt,
                   5,
                   "Livre1",
                   {"", "", "", "", 0, "", "", "Livre1"}},
        ScriptCase{"ReaderIdThatIsNoIdentifierIsTakenAsItIs",
                   {{kUserDataKeyPath, kReaderIdValue, TextValue("pas un identifiant")}},
                   std::nullopt,
                   1,
                   "Livre1",
                   {"", "", "", "pas un identifiant", 0, "", "", "Livre1"}},
        ScriptCase{"NestedBookKeysCountOnce",
                   {{Book("Livre1"), nullptr, {}},
                    {Book("Serie\\Tome1"), nullptr, {}},
                    {Book("Serie\\Tome2"), nullptr, {}}},
                   std::nullopt,
                   1,
                   "Livre1",
                   {"", "", "", kNoReaderId, 2, "", "", "Livre1"}},
        // An empty book id names the referrals key itself.
        ScriptCase{"EmptyBookIdReadsTheReferralsKey",
                   {{kReferralsKeyPath, kAuthorUserIdValue, TextValue("sur les parrainages")},
                    {Book("Livre2"), kAuthorUserIdValue, TextValue("autre")}},
                   std::nullopt,
                   1,
                   "",
                   {"sur les parrainages", "", "", kNoReaderId, 1, "", "", ""}},
        ScriptCase{"MissingBookKeyLeavesTheAuthorEmpty",
                   {{Book("Livre2"), nullptr, {}}},
                   std::nullopt,
                   1,
                   "Livre1",
                   {"", "", "", kNoReaderId, 1, "", "", "Livre1"}},
        ScriptCase{"SkuAnswerOnly",
                   {},
                   ReaderAnswers{"SKU-L", std::nullopt},
                   1,
                   "Livre1",
                   {"", "", "", kNoReaderId, 0, "SKU-L", "", "Livre1"}},
        ScriptCase{"PartnerAnswerOnly",
                   {},
                   ReaderAnswers{"", "P-9"},
                   1,
                   "Livre1",
                   {"", "", "", kNoReaderId, 0, "", "P-9", "Livre1"}},
        ScriptCase{"NoAnswers",
                   {},
                   ReaderAnswers{},
                   1,
                   "Livre1",
                   {"", "", "", kNoReaderId, 0, "", "", "Livre1"}},
        // Text that does not fit is left out, never cut.
        ScriptCase{"AnswersOf511And512Bytes",
                   {},
                   ReaderAnswers{k512, k511},
                   1,
                   "Livre1",
                   {"", "", "", kNoReaderId, 0, "", k511, "Livre1"}},
        ScriptCase{"StoredValuesOf511And512Characters",
                   {{Book("Livre1"), kAuthorUserIdValue, TextValue(k512)},
                    {Book("Livre1"), kAuthorSkuValue, TextValue(k511)},
                    {kUserDataKeyPath, kReaderIdValue, TextValue(k512)}},
                   std::nullopt,
                   1,
                   "Livre1",
                   {"", k511, "", kNoReaderId, 1, "", "", "Livre1"}}),
    [](const testing::TestParamInfo<ScriptCase>& row) { return std::string(row.param.name); });

// Each value as its characters, in the code page the test runs in: the first of its
// candidates that the code page holds.
std::string InCodePage(std::initializer_list<std::u16string> candidates) {
    // Candidates are tried in order, so a Western form is preferred where the code page holds it.
    for (const std::u16string& candidate : candidates) {
        std::string ansi;
        if (TextInCodePage(candidate, &ansi)) return ansi;
    }
    // No candidate fits: the test fails, and the empty result keeps it running.
    ADD_FAILURE() << "no candidate in this code page";
    return std::string();
}

bool IsPureAscii(const std::string& text) {
    for (const char character : text) {
        const auto byte = static_cast<unsigned char>(character);
        // Only printable ASCII, CR and LF pass. A tab therefore fails, and the writer must escape
        // it.
        if ((byte < 0x20 || byte > 0x7E) && byte != '\r' && byte != '\n') return false;
    }
    return true;
}

TEST_F(ReaderScriptTest, EscapesWhatWouldBreakTheStringAndWritesOnlyAscii) {
    Store({{Book("Livre1"), kAuthorUserIdValue, TextValue("dit \"bonjour\"")},
           {Book("Livre1"), kAuthorSkuValue, TextValue("C:\\Livres\\")},
           {Book("Livre1"), kAuthorPartnerIdValue, TextValue("ligne 1\r\nligne 2\tfin\x01")}});
    // Each candidate list has a Western and an East Asian form, so one of them exists in whichever
    // ANSI code page the test runs in.
    const std::string sku = InCodePage({u"</script><b>\u00E9", u"</script><b>\u8868"});
    const std::string partner = InCodePage({u"\u00C9ditions", u"\u8868\u793A"});
    const ReaderComponentRegistration component(ReaderAnswers{sku, partner});

    EXPECT_EQ(WriteReaderScript(), 1);
    const std::string script = ReadTextFile(scriptPath_);
    EXPECT_TRUE(IsPureAscii(script));
    // A quote inside the value is written as backslash quote.
    EXPECT_NE(script.find("var AuthorUser = \"dit \\\"bonjour\\\"\";\r\n"), std::string::npos);
    // Each backslash is doubled, including the trailing one that would otherwise escape the
    // closing quote.
    EXPECT_NE(script.find("var AuthorSKU = \"C:\\\\Livres\\\\\";\r\n"), std::string::npos);
    // CR and LF get their short escapes; the tab and byte 0x01 get two-digit \x escapes.
    EXPECT_NE(script.find("var AuthorPartner = \"ligne 1\\r\\nligne 2\\x09fin\\x01\";\r\n"),
              std::string::npos);
    std::string ignored;
    // If é fits the code page, InCodePage picked the first candidate for sku; otherwise the
    // second.
    const bool western = TextInCodePage(u"\u00E9", &ignored);
    EXPECT_NE(script.find(western ? "var ReaderSKU = \"</script><b>\\u00E9\";\r\n"
                                  : "var ReaderSKU = \"</script><b>\\u8868\";\r\n"),
              std::string::npos);
    if (const auto variables = ReadScriptVariablesWithNode(scriptPath_)) {
        // node reads back the original text of every value, escapes undone.
        EXPECT_EQ(*variables,
                  NodeView({"dit \"bonjour\"", "C:\\Livres\\", "ligne 1\r\nligne 2\tfin\x01",
                            kNoReaderId, 1, sku, partner, "Livre1"}));
    }
}

// In the double-byte code pages the second byte of this character is a backslash.
TEST_F(ReaderScriptTest, ABookIdCannotAddCodeToThePages) {
    std::string bookId = "x\";alert(1);//";
    std::string escaped = "x\\\";alert(1);//";
    if (TextInCodePage(u"\u8868\";alert(5);//", &bookId)) escaped = "\\u8868\\\";alert(5);//";
    SetupSettings.BookId.Assign(bookId.c_str());
    EXPECT_EQ(WriteReaderScript(), 1);
    EXPECT_NE(ReadTextFile(scriptPath_).find("var WebBookID = \"" + escaped + "\";\r\n"),
              std::string::npos);
    if (const auto variables = ReadScriptVariablesWithNode(scriptPath_)) {
        EXPECT_EQ(*variables, NodeView({"", "", "", kNoReaderId, 0, "", "", bookId}));
    }
}

// The judge is a real browser: the sample book's page, declared UTF-8 and declared
// windows-1252, shows exactly the stored values, with no script error.
TEST_F(ReaderScriptTest, TheBooksPageReadsTheStoredValuesInEitherEncoding) {
    const std::string user =
        InCodePage({u"\u00C9ditions \u00AB Jardin \u00BB \u0153 \u20AC", u"\u8868\u793A \uFF71"});
    // Ends in a backslash, so an unescaped one would swallow the closing quote.
    const std::string sku = InCodePage({u"\u8868\";alert(5);//\\", u"x\";alert(5);//\\"});
    // U+2028 and U+2029 end a line inside a JavaScript string in older engines, and "</script>"
    // would end an inline script.
    const std::string partner = InCodePage({u"</script> \u2028\U0001F4D6 \u2029", u"</script>"});
    Store({{Book("Livre1"), kAuthorUserIdValue, TextValue(user)},
           {Book("Livre1"), kAuthorSkuValue, TextValue(sku)},
           {Book("Livre1"), kAuthorPartnerIdValue, TextValue(partner)}});
    SetupSettings.ReaderScriptPath.Assign(folder_.File("lecteur.js").c_str());
    EXPECT_EQ(WriteReaderScript(), 1);

    // The page shows each string as JSON: quotes and backslashes escaped, nothing else.
    const auto json = [](const std::string& ansi) {
        std::string text = "\"";
        for (const char character : AnsiToUtf8(ansi)) {
            if (character == '"' || character == '\\') text += '\\';
            text += character;
        }
        return text + "\"";
    };
    // ReaderAutorunCount is 1 because only Livre1 sits under the referrals key. No component is
    // registered, so both reader values are empty.
    const std::string expected = "AuthorUser = " + json(user) + "\nAuthorSKU = " + json(sku) +
                                 "\nAuthorPartner = " + json(partner) +
                                 "\nReaderUser = " + json(kNoReaderId) +
                                 "\nReaderAutorunCount = 1\nReaderSKU = \"\"\n"
                                 "ReaderPartner = \"\"\nWebBookID = \"Livre1\"";
    const SamplePages pages = WriteSamplePages(folder_);
    for (const std::string& page : {pages.utf8, pages.windows1252}) {
        SCOPED_TRACE(page);
        const SamplePageReading reading = ReadSamplePageWithChromium(page);
        EXPECT_EQ(reading.values, expected) << reading.output;
        // "aucune" is what the page reports when no script error occurred.
        EXPECT_EQ(reading.errors, "aucune") << reading.output;
    }
}

TEST_F(ReaderScriptTest, ReplacesAnExistingScriptWhole) {
    // Far longer than the new script, so bytes left over from writing in place would show in the
    // byte-for-byte comparison.
    WriteTextFile(scriptPath_, std::string(10000, 'z'));
    ExpectScript({"", "", "", kNoReaderId, 0, "", "", "Livre1"});
}

TEST_F(ReaderScriptTest, WithoutAPathTouchesNothing) {
    const ReaderComponentRegistration component(ReaderAnswers{"SKU-L", "P-9"});
    SetupSettings.ReaderScriptPath.Clear();
    EXPECT_EQ(WriteReaderScript(), 1);
    // An empty log shows the component was never created when there is no path.
    EXPECT_EQ(component.Log(), "");
    EXPECT_TRUE(std::filesystem::is_empty(folder_.path()));
}

TEST_F(ReaderScriptTest, AFileThatCannotBeMadeStillReleasesTheComponent) {
    const ReaderComponentRegistration component(ReaderAnswers{"SKU-L", "P-9"});
    // A path that cannot be created: WriteReaderScript still returns 1, and the component is still
    // created and released.
    SetupSettings.ReaderScriptPath.Assign(folder_.File("absent\\lecteur.js").c_str());
    EXPECT_EQ(WriteReaderScript(), 1);
    EXPECT_EQ(component.Log(), "created\nreleased\n");
    EXPECT_TRUE(std::filesystem::is_empty(folder_.path()));
}

// Libraries registered for the component that are none: both values empty, no crash.
TEST_F(ReaderScriptTest, ARegisteredLibraryThatIsNoComponentGivesNoAnswers) {
    const std::string notALibrary = folder_.File("pas_une_bibliotheque.txt");
    WriteTextFile(notALibrary, "texte");
    // A text file, a missing file and a library without the entry point. Each must leave both
    // reader values empty while the rest of the script stays as usual.
    for (const std::string& library :
         {notALibrary, folder_.File("absente.dll"),
          TestProgramFolder() + SharedLibraryFileName("library_without_entry_point")}) {
        SCOPED_TRACE(library);
        const ReaderComponentRegistration component(ReaderAnswers{"SKU-L", "P-9"}, library);
        ExpectScript({"", "", "", kNoReaderId, 0, "", "", "Livre1"});
    }
}

struct FlagCase {
    const char* name;
    std::vector<Stored> stored;
    const char* bookId;
    std::int32_t flag;
};

void PrintTo(const FlagCase& testCase, std::ostream* stream) { *stream << testCase.name; }

// Has no COM apartment, since the tracking flag is read from the registry alone.
class TrackingFlag : public testing::TestWithParam<FlagCase> {
protected:
    ProgramRegistry registry_;
};

// The stored number for the current book, or 1 whenever it cannot be read.
TEST_P(TrackingFlag, IsTheStoredNumberOrOne) {
    ResetSetupSettings();
    for (const Stored& entry : GetParam().stored)
        WriteValue(entry.keyPath, entry.name, entry.value);
    SetupSettings.BookId.Assign(GetParam().bookId);
    EXPECT_EQ(ReadTrackingFlag(), GetParam().flag);
}

// A DWORD value with no bytes and a 4-byte text both give the default 1. Any stored DWORD is
// returned as it is, 5 included. Nested and empty book ids read the key they name, as Book and the
// referrals path do.
INSTANTIATE_TEST_SUITE_P(
    Stored, TrackingFlag,
    testing::Values(
        FlagCase{"NothingStored", {}, "Livre1", 1},
        FlagCase{"NoBookKey", {{Book("Livre2"), kReaderTrackValue, DwordValue(0)}}, "Livre1", 1},
        FlagCase{"NoValue", {{Book("Livre1"), kAuthorUserIdValue, TextValue("u")}}, "Livre1", 1},
        FlagCase{"Refused", {{Book("Livre1"), kReaderTrackValue, DwordValue(0)}}, "Livre1", 0},
        FlagCase{"Allowed", {{Book("Livre1"), kReaderTrackValue, DwordValue(1)}}, "Livre1", 1},
        FlagCase{
            "AnyOtherNumber", {{Book("Livre1"), kReaderTrackValue, DwordValue(5)}}, "Livre1", 5},
        // Read over the default: no byte of it changes.
        FlagCase{"EmptyValue",
                 {{Book("Livre1"), kReaderTrackValue, StoredValue{platform::kRegistryDword, ""}}},
                 "Livre1",
                 1},
        FlagCase{"TextTooLongForANumber",
                 {{Book("Livre1"), kReaderTrackValue, TextValue("0000")}},
                 "Livre1",
                 1},
        FlagCase{"NestedBookId",
                 {{Book("Serie\\Tome1"), kReaderTrackValue, DwordValue(0)}},
                 "Serie\\Tome1",
                 0},
        FlagCase{"EmptyBookIdReadsTheReferralsKey",
                 {{kReferralsKeyPath, kReaderTrackValue, DwordValue(0)}},
                 "",
                 0}),
    [](const testing::TestParamInfo<FlagCase>& row) { return std::string(row.param.name); });

}  // namespace
