// The sample NSIS book, built by makensis around the shipped program of this build's
// processor, run as a reader runs it: the book starts the program from its plug-ins
// folder in consent mode, extracts itself, then starts it in setup mode; a reader answers
// both dialogs. The whole story is read back, with the reader software's component (a C
// component of the same bitness, registered in the program's own view) answering. The
// reader may install into a folder of any name: one the code page cannot hold, or whose
// best-fit look-alike would hold quotes and hyphens, is set up all the same, and nothing
// is made anywhere else.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/registry.h"
#include "registry/registry_layout.h"
#include "tests/support/code_page_text.h"
#include "tests/support/files_of_any_name.h"
#include "tests/support/install_folder_names.h"
#include "tests/support/program_registry.h"
#include "tests/support/reader_component_registration.h"
#include "tests/support/recording_opener.h"
#include "tests/support/stored_values.h"
#include "tests/support/temporary_folder.h"
#include "tests/support/test_desktop.h"
#include "tests/support/test_environment.h"
#include "tests/tools/dialog_driver/dialog_driver.h"
#include "tests/tools/dialog_driver/script_run.h"
#include "tests/tools/dialog_driver/wide_text.h"

namespace {

namespace layout = registry_layout;

// As samples/nsis-book/livre-web.nsi writes them.
constexpr char kBookId[] = "{5A1E0C8B-7D4F-4C2A-9E3B-1F6D8A2C4B70}";
constexpr char kOpenShortcut[] = "Ouvrir le livre";
constexpr char kDesktopShortcut[] = "Encyclopedie du jardin";
const std::string kTargetName = std::string("index") + RecordingOpener::kRecordedExtension;

constexpr char kConsentTitle[] = "Utilisation du livre Web et confidentialit\xC3\xA9";
constexpr char kEndTitle[] = "Fin de l'extraction";
constexpr int kAccept = 1001;
constexpr int kContinueOrFinish = 1;
constexpr int kShortcutNameField = 1005;
constexpr int kOpenNowOption = 1007;
constexpr std::chrono::seconds kDialogWait{60};
constexpr DWORD kBookEndMilliseconds = 60000;

constexpr bool kProgramIs32Bit = sizeof(void*) == 4;

std::string BookKeyPath() { return std::string(layout::kReferralsKeyPath) + "\\" + kBookId; }

std::string TextOf(const std::optional<StoredValue>& value) {
    if (!value || value->bytes.empty()) return {};
    return value->bytes.substr(0, value->bytes.size() - 1);
}

// Answers a dialog of whatever process the book started: wait for it, then click.
std::string Answer(const char* title, const std::vector<int>& clicks, HANDLE book) {
    HWND dialog = dialog_driver::WaitForDialog({title, 0}, kDialogWait, book);
    if (dialog == nullptr) return std::string("the dialog \"") + title + "\" did not show";
    for (const int id : clicks) {
        const std::string problem = dialog_driver::Click(dialog, id);
        if (!problem.empty()) return problem;
    }
    return {};
}

// An ASCII folder, then names the ANSI calls would turn into other folders or options.
std::vector<InstallFolderName> BookFolderNames() {
    return {{"AsciiName", "Encyclopedie du jardin", {}},
            InstallFolderNamed("PolishLetters"),
            InstallFolderNamed("FullwidthQuoteAndHyphens")};
}

class NsisBook : public testing::TestWithParam<InstallFolderName> {};

TEST_P(NsisBook, RunsTheProgramAroundItsExtractionAndTellsTheWholeStory) {
    ProgramRegistry registry;
    const ReaderComponentRegistration component(
        ReaderAnswers{},
        TestProgramFolder() + (kProgramIs32Bit ? "reader_component_in_c_x86.dll"
                                               : "reader_component_in_c_x86_64.dll"));
    TestDesktop desktop({kDesktopShortcut});
    RecordingOpener opener;
    opener.WatchShortcut(desktop.Shortcut(kDesktopShortcut));
    TemporaryFolder books;
    const std::filesystem::path install = books.path() / std::filesystem::u8path(GetParam().folder);

    // Silent: the book's own pages are skipped, the program's dialogs still show. /D= ends
    // the command line, unquoted.
    dialog_driver::StartedProgram book = dialog_driver::StartProgram(
        dialog_driver::WideFromAnsi(TestProgramFolder() + "nsis-book.exe"),
        L"/S /D=" + install.wstring());
    ASSERT_EQ(book.problem, "");
    const dialog_driver::EndedAtExit endedAtExit(book.process.get());
    EXPECT_EQ(Answer(kConsentTitle, {kAccept, kContinueOrFinish}, book.process.get()), "");
    EXPECT_EQ(Answer(kEndTitle, {kContinueOrFinish}, book.process.get()), "");
    ASSERT_EQ(WaitForSingleObject(book.process.get(), kBookEndMilliseconds), WAIT_OBJECT_0);
    DWORD bookExit = 1;
    GetExitCodeProcess(book.process.get(), &bookExit);
    EXPECT_EQ(bookExit, 0u);

    // Consent: the reader identifier and the book's referral entry; setup: the folder.
    const std::string readerId =
        TextOf(ReadValue(layout::kUserDataKeyPath, layout::kReaderIdValue));
    EXPECT_EQ(readerId.size(), 38u) << readerId;
    EXPECT_EQ(ReadValue(BookKeyPath(), layout::kReaderTrackValue), DwordValue(1));
    const std::string recorded =
        AnsiToUtf8(TextOf(ReadValue(BookKeyPath(), layout::kInstallDirectoryValue)));
    EXPECT_TRUE(NamesSameFile(recorded, install)) << recorded;

    // Only the extracted book and what setup writes, in the folder itself.
    for (const std::string& file : FilesBelow(books.path())) {
        EXPECT_EQ(file.rfind(GetParam().folder + "/", 0), 0u) << file;
    }

    // The reader script's eight values, the component's answers among them.
    const std::string bits = kProgramIs32Bit ? "32" : "64";
    const std::string script = ReadFileAt(install / "lecteur.js");
    const std::vector<std::string> lines = {
        "var AuthorUser = \"{0F3C2B1A-9E8D-4C7B-A6F5-E4D3C2B1A098}\";\r\n",
        "var AuthorSKU = \"ENCYCLO-2026-FR\";\r\n",
        "var AuthorPartner = \"EDITIONS-DU-POTAGER\";\r\n",
        "var ReaderUser = \"" + readerId + "\";\r\n",
        "var ReaderAutorunCount = 1;\r\n",
        "var ReaderSKU = \"LECTEUR-" + bits + "\";\r\n",
        "var ReaderPartner = \"PARTENAIRE-" + bits + "\";\r\n",
        "var WebBookID = \"" + std::string(kBookId) + "\";\r\n",
    };
    std::size_t at = 0;
    for (const std::string& line : lines) {
        at = script.find(line, at);
        ASSERT_NE(at, std::string::npos) << line << "in:\n" << script;
    }

    // Both shortcuts to the extracted book, the marker, and the book opened at the end.
    const std::filesystem::path target = install / kTargetName;
    for (const std::filesystem::path& shortcut :
         {install / (std::string(kOpenShortcut) + ".lnk"),
          std::filesystem::u8path(desktop.Shortcut(kDesktopShortcut))}) {
        const std::string linked = ShortcutTarget(shortcut);
        EXPECT_TRUE(TargetIs(linked, target)) << shortcut << ": " << linked;
    }
    EXPECT_EQ(ReadFileAt(install / "import.7xe"), " ");
    const std::optional<RecordingOpener::Record> opened = opener.WaitForRecord();
    ASSERT_TRUE(opened.has_value()) << "the book was not opened";
    EXPECT_TRUE(NamesSameFile(AnsiToUtf8(opened->argument), target)) << opened->argument;
    EXPECT_EQ(opened->shortcut, "present");
}

// Installs a book silently into the folder, the reader naming the desktop shortcut and
// opening nothing.
std::string InstallBook(const char* bookFile, const std::filesystem::path& folder,
                        const std::string& shortcutName) {
    dialog_driver::StartedProgram book = dialog_driver::StartProgram(
        dialog_driver::WideFromAnsi(TestProgramFolder() + bookFile), L"/S /D=" + folder.wstring());
    if (!book.problem.empty()) return book.problem;
    const dialog_driver::EndedAtExit endedAtExit(book.process.get());
    std::string problem = Answer(kConsentTitle, {kAccept, kContinueOrFinish}, book.process.get());
    if (!problem.empty()) return problem;
    HWND dialog = dialog_driver::WaitForDialog({kEndTitle, 0}, kDialogWait, book.process.get());
    if (dialog == nullptr) return "the end-of-extraction dialog did not show";
    problem = dialog_driver::TypeText(dialog, kShortcutNameField, shortcutName);
    if (problem.empty()) problem = dialog_driver::Click(dialog, kOpenNowOption);
    if (problem.empty()) problem = dialog_driver::Click(dialog, kContinueOrFinish);
    if (!problem.empty()) return problem;
    if (WaitForSingleObject(book.process.get(), kBookEndMilliseconds) != WAIT_OBJECT_0) {
        return "the book did not end";
    }
    return {};
}

// Runs the book's uninstaller in its folder, silently, and waits for it: "_?=" keeps it from
// copying itself elsewhere first, so it cannot delete itself.
std::string Uninstall(const std::filesystem::path& folder) {
    dialog_driver::StartedProgram uninstaller = dialog_driver::StartProgram(
        (folder / "desinstaller.exe").wstring(), L"/S _?=" + folder.wstring());
    if (!uninstaller.problem.empty()) return uninstaller.problem;
    const dialog_driver::EndedAtExit endedAtExit(uninstaller.process.get());
    if (WaitForSingleObject(uninstaller.process.get(), kBookEndMilliseconds) != WAIT_OBJECT_0) {
        return "the uninstaller did not end";
    }
    return {};
}

std::vector<std::string> FolderNames(const std::filesystem::path& folder) {
    return FileNames(folder);
}

// Two books and a second copy of the first, the reader naming every desktop shortcut alike,
// then their uninstallers one after the other: each takes exactly its copy's shortcuts and
// files, a shortcut the reader put under a recorded name stays, and the book file type
// stays until the last book goes.
TEST(NsisBookUninstaller, TakesBackExactlyItsCopysFilesAndTheLastTheFileType) {
    ProgramRegistry registry;
    constexpr char kReaderName[] = "Mon jardin";
    TestDesktop desktop({kReaderName});
    TemporaryFolder books;
    const std::filesystem::path firstCopy = books.path() / "premier";
    const std::filesystem::path secondBook = books.path() / "second";
    const std::filesystem::path secondCopy = books.path() / "copie";
    ASSERT_EQ(InstallBook("nsis-book.exe", firstCopy, kReaderName), "");
    ASSERT_EQ(InstallBook("nsis-book-2.exe", secondBook, kReaderName), "");
    ASSERT_EQ(InstallBook("nsis-book.exe", secondCopy, kReaderName), "");
    ASSERT_EQ(
        desktop.Shortcuts(),
        (std::vector<std::string>{"Mon jardin (0).lnk", "Mon jardin (1).lnk", "Mon jardin.lnk"}));
    const std::vector<std::string> installed = {"Ouvrir le livre.lnk", "desinstaller.exe",
                                                "import.7xe",          kTargetName,
                                                "lecteur.js",          "livre.ico"};
    for (const auto& folder : {firstCopy, secondBook, secondCopy}) {
        ASSERT_EQ(FolderNames(folder), installed) << folder;
    }
    const std::string uninstallKey =
        std::string("Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\") + kBookId;
    EXPECT_EQ(TextOf(ReadValue(uninstallKey, "UninstallString")),
              "\"" + (secondCopy / "desinstaller.exe").string() + "\"");
    // The reader puts the second book's shortcut in the place of the first copy's.
    std::filesystem::remove(desktop.Shortcut(kReaderName));
    std::filesystem::copy_file(desktop.Shortcut("Mon jardin (0)"), desktop.Shortcut(kReaderName));

    struct Step {
        std::filesystem::path folder;
        std::vector<std::string> desktopAfter;
        bool fileTypeStays;
    };
    const std::vector<Step> steps = {
        {secondCopy, {"Mon jardin (0).lnk", "Mon jardin.lnk"}, true},
        {secondBook, {"Mon jardin.lnk"}, true},
        {firstCopy, {"Mon jardin.lnk"}, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.folder.string());
        ASSERT_EQ(Uninstall(step.folder), "");
        // All but the uninstaller itself, which cannot delete itself in place.
        EXPECT_EQ(FolderNames(step.folder), std::vector<std::string>{"desinstaller.exe"});
        EXPECT_EQ(desktop.Shortcuts(), step.desktopAfter);
        const std::optional<StoredValue> type =
            ReadValue(layout::kBookFileExtensionKeyPath, "", platform::ClassesRoot());
        if (step.fileTypeStays) {
            EXPECT_EQ(type, TextValue(layout::kBookFileTypeKeyPath));
        } else {
            EXPECT_EQ(type, std::nullopt);
        }
    }
    EXPECT_EQ(ReadValue(uninstallKey, "UninstallString"), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Folders, NsisBook, testing::ValuesIn(BookFolderNames()),
                         [](const testing::TestParamInfo<InstallFolderName>& name) {
                             return std::string(name.param.name);
                         });

}  // namespace
