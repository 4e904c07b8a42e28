/*
 * Checks how LoadConsentSettings fills the global ConsentSettings from a command-line string and
 * an optional parameters file, and how ResetConsentSettings empties it. Each parameterized case
 * writes its files into a temporary folder, puts the quoted file path into the command line and
 * loads once. It then compares the four text fields, the stored file path and ConsentGiven. The
 * cases show that option names match in any case after "-" or "/", and that a later option
 * overrides an earlier one. A [parameters] section overrides only the keys it names, and a value
 * of 1024 characters leaves its field empty. Because the settings are global, every load must be
 * preceded by a reset.
 */
#include "consent/consent_settings.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/support/temporary_folder.h"

namespace {

// The expected field values after loading the case's command line and file.
struct SettingsCase {
    const char* name;
    std::string commandLine;     // "{file}" stands for the parameters file's quoted path
    std::string parametersFile;  // empty: no file; "{second}" stands for another file
    std::string bookId;
    std::string authorUserId;
    std::string authorSku;
    std::string authorPartnerId;
};

void PrintTo(const SettingsCase& testCase, std::ostream* stream) { *stream << testCase.name; }

// Each search resumes after the inserted text, so a replacement that contains the placeholder is
// never expanded again.
std::string Replaced(std::string text, const std::string& placeholder, const std::string& with) {
    for (std::size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + with.size())) {
        text.replace(at, placeholder.size(), with);
    }
    return text;
}

class ConsentSettingsLoad : public testing::TestWithParam<SettingsCase> {
protected:
    // Without this reset, values loaded by the previous case would carry over into the next.
    void SetUp() override { ResetConsentSettings(); }

    TemporaryFolder folder_;
};

TEST_P(ConsentSettingsLoad, FillsTheFieldsFromOptionsThenFile) {
    const SettingsCase& settings = GetParam();
    const std::string file = folder_.File("parameters.ini");
    const std::string second = folder_.File("second.ini");
    // Only ever read when a parameters file could name another one.
    WriteTextFile(second,
                  "[parameters]\r\nautorunbookid=SecondBook\r\nauthoruserid=SecondUser\r\n");
    if (!settings.parametersFile.empty()) {
        WriteTextFile(file, Replaced(settings.parametersFile, "{second}", second));
    }

    const std::string commandLine = Replaced(settings.commandLine, "{file}", '"' + file + '"');
    ASSERT_TRUE(LoadConsentSettings(commandLine.c_str()));

    EXPECT_EQ(ConsentSettings.BookId.c_str(), settings.bookId);
    EXPECT_EQ(ConsentSettings.AuthorUserId.c_str(), settings.authorUserId);
    EXPECT_EQ(ConsentSettings.AuthorSku.c_str(), settings.authorSku);
    EXPECT_EQ(ConsentSettings.AuthorPartnerId.c_str(), settings.authorPartnerId);
    // The stored path is the unquoted file path when the command line names a file, and empty
    // otherwise.
    EXPECT_EQ(ConsentSettings.ParametersFilePath.c_str(),
              settings.commandLine.find("{file}") == std::string::npos ? "" : file);
    // Loading never counts as consent.
    EXPECT_EQ(ConsentSettings.ConsentGiven, 0);
}

// A value of 1023 characters is kept whole. The table shows that 1024 characters leave the field
// empty, whether the value comes from an option or from the file.
const std::string kLongest(1023, 'y');
const std::string kTooLong(1024, 'x');

INSTANTIATE_TEST_SUITE_P(
    Sources, ConsentSettingsLoad,
    testing::Values(
        SettingsCase{"Nothing", "", "", "", "", "", ""},
        SettingsCase{"OptionNamesInAnyCaseAfterEitherPrefix",
                     "-AutoRunBookId Livre /AUTHORUSERID U1 -authorLiradoSku S1 "
                     "/authorPartnerID P1",
                     "", "Livre", "U1", "S1", "P1"},
        SettingsCase{"TheLaterOptionWins", "-authoruserid first -authoruserid second", "", "",
                     "second", "", ""},
        SettingsCase{"OtherModesOptionsAreIgnored",
                     "-mode 1 -rtpfilename report.ini -installdirectory folder -autorunbookid B",
                     "", "B", "", "", ""},
        SettingsCase{"TheFileWinsAndUnnamedFieldsKeepTheirOptions",
                     "-autorunbookid CmdBook -authoruserid CmdUser -parametersfilepath {file}",
                     "[parameters]\r\nauthoruserid=FileUser\r\nauthorpartnerid=FilePartner\r\n",
                     "CmdBook", "FileUser", "", "FilePartner"},
        SettingsCase{"FileSectionAndKeysInAnyCase",
                     "-parametersfilepath {file} -authorliradosku Cmd",
                     "[PARAMETERS]\r\nAutoRunBookID=FileBook\r\nAUTHORLIRADOSKU=FileSku\r\n",
                     "FileBook", "", "FileSku", ""},
        SettingsCase{"OtherSectionsChangeNothing",
                     "-autorunbookid CmdBook -parametersfilepath {file}",
                     "[other]\r\nautorunbookid=Other\r\n[parameters2]\r\nauthoruserid=X\r\n"
                     "[parameters]\r\nmode=1\r\n",
                     "CmdBook", "", "", ""},
        SettingsCase{"AFileCannotNameAnotherFile",
                     "-autorunbookid CmdBook -parametersfilepath {file}",
                     "[parameters]\r\nparametersfilepath={second}\r\n", "CmdBook", "", "", ""},
        SettingsCase{"AnOverlongOptionLeavesItsFieldEmpty",
                     "-autorunbookid " + kTooLong + " -authoruserid " + kLongest +
                         " -authorpartnerid first -authorpartnerid " + kTooLong,
                     "", "", kLongest, "", ""},
        SettingsCase{"AnOverlongFileValueEmptiesItsField",
                     "-authorliradosku CmdSku -autorunbookid CmdBook -parametersfilepath {file}",
                     ("[parameters]\r\nauthorliradosku=" + kTooLong +
                      "\r\nautorunbookid=" + kLongest + "\r\n"),
                     kLongest, "", "", ""}),
    [](const testing::TestParamInfo<SettingsCase>& parameter) { return parameter.param.name; });

TEST(ConsentSettings, ResetEmptiesEveryFieldAndCountsNoConsent) {
    // Every field is filled with "stale" first, so the reset has something to clear.
    for (FixedText<1024>* field :
         {&ConsentSettings.BookId, &ConsentSettings.AuthorUserId, &ConsentSettings.AuthorSku,
          &ConsentSettings.AuthorPartnerId, &ConsentSettings.ParametersFilePath}) {
        field->Assign("stale");
    }
    ConsentSettings.ConsentGiven = 1;

    ResetConsentSettings();

    for (const FixedText<1024>* field :
         {&ConsentSettings.BookId, &ConsentSettings.AuthorUserId, &ConsentSettings.AuthorSku,
          &ConsentSettings.AuthorPartnerId, &ConsentSettings.ParametersFilePath}) {
        EXPECT_TRUE(field->empty()) << field->c_str();
    }
    EXPECT_EQ(ConsentSettings.ConsentGiven, 0);
}

// A file whose book id reads NOT_FOUND_ERROR makes the load return false. So does a 4100-character
// option, unlike the 1024-character values in the table, which only empty their field.
TEST(ConsentSettings, AFailedReadingEndsTheLoad) {
    TemporaryFolder folder;
    const std::string file = folder.File("parameters.ini");
    WriteTextFile(file, "[parameters]\r\nautorunbookid=NOT_FOUND_ERROR\r\n");

    ResetConsentSettings();
    EXPECT_FALSE(LoadConsentSettings(("-parametersfilepath \"" + file + '"').c_str()));
    ResetConsentSettings();
    EXPECT_FALSE(LoadConsentSettings(("-autorunbookid " + std::string(4100, 'b')).c_str()));
}

}  // namespace
