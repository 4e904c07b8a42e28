// A book's whole story, as a reader lives it: the consent run before the extraction, the
// extraction itself, then the setup run with every option, and the same book installed
// again. Every artifact is read back: the registry values, the reader script's bytes
// (against one file for both platforms), both shortcuts through lnkinfo, the import marker,
// the book file type and the opening of the book. The same scenario runs natively and
// against the Windows program under Wine, so both give the same script and values.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/registry.h"
#include "registry/registry_layout.h"
#include "tests/support/dialog_run.h"
#include "tests/support/link_reader.h"
#include "tests/support/machine_classes.h"
#include "tests/support/program_registry.h"
#include "tests/support/recording_opener.h"
#include "tests/support/stored_values.h"
#include "tests/support/temporary_folder.h"
#include "tests/support/test_environment.h"
#include "tests/support/test_desktop.h"

namespace {

namespace layout = registry_layout;

constexpr char kBookId[] = "ENCYCLO-JARDIN";
constexpr char kRefusedReaderId[] = "{00000000-0000-0000-0000-000000000001}";
const std::string kTargetName = std::string("index") + RecordingOpener::kRecordedExtension;
constexpr char kOpenShortcut[] = "Ouvrir le livre";
constexpr char kDesktopShortcut[] = "Encyclopedie du jardin";

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper-case hexadecimal digits.
bool IsGuidText(const std::string& text) {
    const std::string form = "{........-....-....-....-............}";
    if (text.size() != form.size()) return false;
    for (std::size_t index = 0; index < form.size(); ++index) {
        const char character = text[index];
        const bool hexadecimal =
            (character >= '0' && character <= '9') || (character >= 'A' && character <= 'F');
        if (form[index] == '.' ? !hexadecimal : character != form[index]) return false;
    }
    return true;
}

std::string BookKeyPath() { return std::string(layout::kReferralsKeyPath) + "\\" + kBookId; }

struct StoryCase {
    const char* name;
    const char* consentScript;
    std::uint32_t readerTrack;
};

void PrintTo(const StoryCase& story, std::ostream* output) { *output << story.name; }

class BookStory : public testing::TestWithParam<StoryCase> {
protected:
    BookStory() : desktop_({kDesktopShortcut}) {}

    int RunConsent(const char* script) const {
        const DialogRun run = RunProgramWithDialog(
            {"-mode", "1", "-autorunbookid", kBookId, "-authoruserid", "auteur-7",
             "-authorliradosku", "ENCYCLO-2026-FR", "-authorpartnerid", "P-0042"},
            script);
        EXPECT_EQ(run.errors, "");
        return run.exitCode;
    }

    // What the self-extractor does between the two runs.
    void Extract() const {
        WriteTextFile(install_.File(kTargetName), "<html><script src=\"lecteur.js\"></script>\n");
        WriteTextFile(install_.File("livre.ico"), "icone");
    }

    int RunSetup() const {
        const std::string parameters = install_.File("setup.ini");
        WriteTextFile(parameters, std::string("[parameters]\r\nmode=2\r\nautorunbookid=") +
                                      kBookId + "\r\ntargetfilepath=" + kTargetName +
                                      "\r\nshortcuticonpath=livre.ico\r\n"
                                      "readerJSpath=lecteur.js\r\nopenshortcutname=" +
                                      kOpenShortcut +
                                      "\r\ndesktopshortcutname=" + kDesktopShortcut +
                                      "\r\nimporttoliradofilename=import.7xe\r\n");
        const DialogRun run = RunProgramWithDialog(
            {"-parametersfilepath", parameters, "-installdirectory", install_.path().string()},
            "click 1");
        EXPECT_EQ(run.errors, "");
        EXPECT_EQ(run.snapshots.size(), 1u);
        return run.exitCode;
    }

    // The one reader script both platforms write for this book, less the values of
    // this reader.
    static std::string ExpectedReaderScript(const std::string& readerUser, int autorunCount) {
        std::string script = ReadTextFile(TestProgramFolder() + "book_story_reader_script.js");
        const auto fill = [&script](const std::string& placeholder, const std::string& value) {
            script.replace(script.find(placeholder), placeholder.size(), value);
        };
        fill("@ReaderUser@", readerUser);
        fill("@ReaderAutorunCount@", std::to_string(autorunCount));
        return script;
    }

    // A shortcut to the book with its icon, as the desktop reads it (on Linux the desktop's
    // is the launcher alone).
    void ExpectLinkToTheBook(const std::string& path) const {
        const LinkReading reading = path.rfind(".lnk") == path.size() - 4
                                        ? ReadLinkWithLnkinfo(path)
                                        : ReadDesktopShortcut(path);
        EXPECT_EQ(reading.localPath, install_.File(kTargetName)) << path << "\n" << reading.output;
        EXPECT_EQ(reading.iconLocation, install_.File("livre.ico")) << path << "\n"
                                                                    << reading.output;
    }

    ProgramRegistry registry_;
    TemporaryFolder install_;
    TestDesktop desktop_;
    RecordingOpener opener_;
};

TEST_P(BookStory, ConsentThenSetupLeaveEverythingTheBookNeeds) {
    const StoryCase& story = GetParam();
    opener_.WatchShortcut(desktop_.Shortcut(kDesktopShortcut));

    ASSERT_EQ(RunConsent(story.consentScript), 1);
    Extract();
    ASSERT_EQ(RunSetup(), 1);

    // The referral entry, with the install directory beside what consent recorded.
    EXPECT_EQ(ReadValue(BookKeyPath(), layout::kAuthorUserIdValue), TextValue("auteur-7"));
    EXPECT_EQ(ReadValue(BookKeyPath(), layout::kAuthorSkuValue), TextValue("ENCYCLO-2026-FR"));
    EXPECT_EQ(ReadValue(BookKeyPath(), layout::kAuthorPartnerIdValue), TextValue("P-0042"));
    EXPECT_EQ(ReadValue(BookKeyPath(), layout::kReaderTrackValue), DwordValue(story.readerTrack));
    EXPECT_EQ(ReadValue(BookKeyPath(), layout::kInstallDirectoryValue),
              TextValue(install_.path().string()));
    EXPECT_EQ(ReadValue(layout::kReferralsKeyPath, layout::kLastReaderTrackValue),
              DwordValue(story.readerTrack));
    const std::optional<StoredValue> timeStamp = ReadValue(BookKeyPath(), layout::kTimeStampValue);
    ASSERT_TRUE(timeStamp.has_value());
    ASSERT_EQ(timeStamp->bytes.size(), 16u);  // SYSTEMTIME, UTC: the year first
    const std::time_t now = std::time(nullptr);
    const int year = static_cast<unsigned char>(timeStamp->bytes[0]) +
                     256 * static_cast<unsigned char>(timeStamp->bytes[1]);
    EXPECT_LE(std::abs(year - (std::gmtime(&now)->tm_year + 1900)), 1);

    // The reader identifier exists only when the reader accepted, and the script says so.
    const std::optional<StoredValue> readerId =
        ReadValue(layout::kUserDataKeyPath, layout::kReaderIdValue);
    std::string readerUser = kRefusedReaderId;
    if (story.readerTrack == 1) {
        ASSERT_TRUE(readerId.has_value());
        readerUser = readerId->bytes.substr(0, readerId->bytes.size() - 1);
        EXPECT_TRUE(IsGuidText(readerUser)) << readerUser;
    } else {
        EXPECT_FALSE(readerId.has_value());
    }
    // Books that ran consent mode are counted only for a reader who allows tracking.
    EXPECT_EQ(ReadTextFile(install_.File("lecteur.js")),
              ExpectedReaderScript(readerUser, story.readerTrack == 1 ? 1 : 0));

    // The file type in the reader's own classes, the marker, both shortcuts, and the book
    // opened once they exist.
    EXPECT_EQ(ReadValue("Software\\Classes\\.7xe", nullptr), TextValue("7xefile"));
    EXPECT_TRUE(KeyExists("Software\\Classes\\7xefile"));
    EXPECT_FALSE(MachineClassesKeyExists(".7xe"));
    EXPECT_EQ(ReadTextFile(install_.File("import.7xe")), " ");
    ExpectLinkToTheBook(install_.File(std::string(kOpenShortcut) + ".lnk"));
    ExpectLinkToTheBook(desktop_.Shortcut(kDesktopShortcut));
    const std::optional<RecordingOpener::Record> opened = opener_.WaitForRecord();
    ASSERT_TRUE(opened.has_value()) << "the book was not opened";
    EXPECT_EQ(opened->argument, install_.File(kTargetName));
    EXPECT_EQ(opened->shortcut, "present");

    // Installed again: a second shortcut beside each first one, none replaced.
    ASSERT_EQ(RunSetup(), 1);
    const std::string again = std::string(kOpenShortcut) + " (0).lnk";
    EXPECT_TRUE(std::filesystem::exists(install_.File(again)));
    ExpectLinkToTheBook(install_.File(again));
    EXPECT_EQ(desktop_.Shortcuts(),
              (std::vector<std::string>{DesktopShortcutFile(std::string(kDesktopShortcut) + " (0)"),
                                        DesktopShortcutFile(kDesktopShortcut)}));
}

INSTANTIATE_TEST_SUITE_P(Answers, BookStory,
                         testing::Values(StoryCase{"Accepted", "click 1001; click 1", 1},
                                         StoryCase{"Declined", "click 1002; click 1", 0}),
                         [](const testing::TestParamInfo<StoryCase>& story) {
                             return story.param.name;
                         });

}  // namespace
