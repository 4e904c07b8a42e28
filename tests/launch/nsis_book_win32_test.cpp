// The sample NSIS book, built by makensis around the shipped program of this build's
// processor, run as a reader runs it: the book starts the program from its plug-ins
// folder in consent mode, extracts itself, then starts it in setup mode. Run silently
// (/S), as a deployment does, it runs the program silently: no dialog, the book set up
// with nobody's consent. The story is read back, with the reader software's component (a
// C component of the same bitness, registered in the program's own view) answering. The
// reader may install into a folder of any name: one the code page cannot hold, or whose
// best-fit look-alike would hold quotes and hyphens, is set up all the same, and nothing
// is made anywhere else. Run with its pages, a reader answers both of the program's
// dialogs too.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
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
// The book's own window at its first page; its title names each page in turn.
constexpr char kBookTitle[] =
    "Encyclop\xC3\xA9"
    "die du jardin Setup: Installation Folder";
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

// Presses the book's own button 1 (Install, then Close) once it is enabled and says
// `label`: NSIS greys it while the sections run.
std::string PressBookButton(HWND book, const wchar_t* label, HANDLE process) {
    const auto giveUp = std::chrono::steady_clock::now() + kDialogWait;
    while (std::chrono::steady_clock::now() < giveUp) {
        if (WaitForSingleObject(process, 0) == WAIT_OBJECT_0) return "the book ended first";
        HWND button = GetDlgItem(book, kContinueOrFinish);
        wchar_t text[64] = {};
        GetWindowTextW(button, text, 64);
        if (IsWindowEnabled(button) && std::wstring(text).find(label) != std::wstring::npos) {
            return dialog_driver::Click(book, kContinueOrFinish);
        }
        Sleep(200);
    }
    return "the book's button never offered what it should";
}

// What the book leaves in either way it runs: the referral entry, the reader script with
// the component's answers, both shortcuts, the marker, only in the install folder.
struct BookStory {
    std::string readerId;  // empty when none was made
};

BookStory ExpectTheBookSetUp(const std::filesystem::path& books,
                             const std::filesystem::path& install, const std::string& folder,
                             const TestDesktop& desktop, std::uint32_t readerTrack) {
    BookStory story;
    story.readerId = TextOf(ReadValue(layout::kUserDataKeyPath, layout::kReaderIdValue));
    EXPECT_EQ(ReadValue(BookKeyPath(), layout::kReaderTrackValue), DwordValue(readerTrack));
    const std::string recorded =
        AnsiToUtf8(TextOf(ReadValue(BookKeyPath(), layout::kInstallDirectoryValue)));
    EXPECT_TRUE(NamesSameFile(recorded, install)) << recorded;

    // Only the extracted book and what setup writes, in the folder itself.
    for (const std::string& file : FilesBelow(books)) {
        EXPECT_EQ(file.rfind(folder + "/", 0), 0u) << file;
    }

    // The reader script's eight values, the component's answers among them.
    const std::string bits = kProgramIs32Bit ? "32" : "64";
    const std::string script = ReadFileAt(install / "lecteur.js");
    const std::string readerUser =
        readerTrack == 1 ? story.readerId : "{00000000-0000-0000-0000-000000000001}";
    const std::vector<std::string> lines = {
        "var AuthorUser = \"{0F3C2B1A-9E8D-4C7B-A6F5-E4D3C2B1A098}\";\r\n",
        "var AuthorSKU = \"ENCYCLO-2026-FR\";\r\n",
        "var AuthorPartner = \"EDITIONS-DU-POTAGER\";\r\n",
        "var ReaderUser = \"" + readerUser + "\";\r\n",
        "var ReaderAutorunCount = " + std::to_string(readerTrack) + ";\r\n",
        "var ReaderSKU = \"LECTEUR-" + bits + "\";\r\n",
        "var ReaderPartner = \"PARTENAIRE-" + bits + "\";\r\n",
        "var WebBookID = \"" + std::string(kBookId) + "\";\r\n",
    };
    std::size_t at = 0;
    for (const std::string& line : lines) {
        at = script.find(line, at);
        EXPECT_NE(at, std::string::npos) << line << "in:\n" << script;
        if (at == std::string::npos) break;
    }

    const std::filesystem::path target = install / kTargetName;
    for (const std::filesystem::path& shortcut :
         {install / (std::string(kOpenShortcut) + ".lnk"),
          std::filesystem::u8path(desktop.Shortcut(kDesktopShortcut))}) {
        const std::string linked = ShortcutTarget(shortcut);
        EXPECT_TRUE(TargetIs(linked, target)) << shortcut << ": " << linked;
    }
    EXPECT_EQ(ReadFileAt(install / "import.7xe"), " ");
    return story;
}

std::string ReaderComponentLibrary() {
    return TestProgramFolder() +
           (kProgramIs32Bit ? "reader_component_in_c_x86.dll" : "reader_component_in_c_x86_64.dll");
}

class NsisBook : public testing::TestWithParam<InstallFolderName> {};

TEST_P(NsisBook, RunSilentlySetsTheBookUpWithoutADialog) {
    ProgramRegistry registry;
    const ReaderComponentRegistration component(ReaderAnswers{}, ReaderComponentLibrary());
    TestDesktop desktop({kDesktopShortcut});
    RecordingOpener opener;
    TemporaryFolder books;
    const std::filesystem::path install = books.path() / std::filesystem::u8path(GetParam().folder);

    // /D= ends the command line, unquoted.
    dialog_driver::StartedProgram book = dialog_driver::StartProgram(
        dialog_driver::WideFromAnsi(TestProgramFolder() + "nsis-book.exe"),
        L"/S /D=" + install.wstring());
    ASSERT_EQ(book.problem, "");
    const dialog_driver::EndedAtExit endedAtExit(book.process.get());
    ASSERT_EQ(WaitForSingleObject(book.process.get(), kBookEndMilliseconds), WAIT_OBJECT_0)
        << "the book waited for a person";
    DWORD bookExit = 1;
    GetExitCodeProcess(book.process.get(), &bookExit);
    EXPECT_EQ(bookExit, 0u);

    // Nobody consented: a refusal, no identifier, and no last answer to preselect.
    const BookStory story =
        ExpectTheBookSetUp(books.path(), install, GetParam().folder, desktop, 0);
    EXPECT_EQ(story.readerId, "");
    EXPECT_FALSE(ReadValue(layout::kReferralsKeyPath, layout::kLastReaderTrackValue).has_value());
    EXPECT_FALSE(opener.WaitForRecord().has_value()) << "the book was opened";
}

TEST(NsisBookWithItsPages, AReaderAnswersBothDialogsAndTheBookOpens) {
    ProgramRegistry registry;
    const ReaderComponentRegistration component(ReaderAnswers{}, ReaderComponentLibrary());
    TestDesktop desktop({kDesktopShortcut});
    RecordingOpener opener;
    opener.WatchShortcut(desktop.Shortcut(kDesktopShortcut));
    TemporaryFolder books;
    const std::string folder = "Encyclopedie du jardin";
    const std::filesystem::path install = books.path() / folder;

    dialog_driver::StartedProgram book = dialog_driver::StartProgram(
        dialog_driver::WideFromAnsi(TestProgramFolder() + "nsis-book.exe"),
        L"/D=" + install.wstring());
    ASSERT_EQ(book.problem, "");
    const dialog_driver::EndedAtExit endedAtExit(book.process.get());
    HWND bookWindow =
        dialog_driver::WaitForDialog({kBookTitle, 0}, kDialogWait, book.process.get());
    ASSERT_NE(bookWindow, nullptr) << "the book's pages did not show";
    EXPECT_EQ(PressBookButton(bookWindow, L"Install", book.process.get()), "");
    EXPECT_EQ(Answer(kConsentTitle, {kAccept, kContinueOrFinish}, book.process.get()), "");
    EXPECT_EQ(Answer(kEndTitle, {kContinueOrFinish}, book.process.get()), "");
    EXPECT_EQ(PressBookButton(bookWindow, L"Close", book.process.get()), "");
    ASSERT_EQ(WaitForSingleObject(book.process.get(), kBookEndMilliseconds), WAIT_OBJECT_0);

    const BookStory story = ExpectTheBookSetUp(books.path(), install, folder, desktop, 1);
    EXPECT_EQ(story.readerId.size(), 38u) << story.readerId;
    EXPECT_EQ(ReadValue(layout::kReferralsKeyPath, layout::kLastReaderTrackValue), DwordValue(1));
    const std::optional<RecordingOpener::Record> opened = opener.WaitForRecord();
    ASSERT_TRUE(opened.has_value()) << "the book was not opened";
    EXPECT_TRUE(NamesSameFile(AnsiToUtf8(opened->argument), install / kTargetName))
        << opened->argument;
    EXPECT_EQ(opened->shortcut, "present");
}

// Installs a book through its pages into the folder, the reader accepting, naming the
// desktop shortcut and opening nothing.
std::string InstallBook(const char* bookFile, const std::filesystem::path& folder,
                        const std::string& shortcutName) {
    dialog_driver::StartedProgram book = dialog_driver::StartProgram(
        dialog_driver::WideFromAnsi(TestProgramFolder() + bookFile), L"/D=" + folder.wstring());
    if (!book.problem.empty()) return book.problem;
    const dialog_driver::EndedAtExit endedAtExit(book.process.get());
    HWND bookWindow =
        dialog_driver::WaitForDialog({kBookTitle, 0}, kDialogWait, book.process.get());
    if (bookWindow == nullptr) return "the book's pages did not show";
    std::string problem = PressBookButton(bookWindow, L"Install", book.process.get());
    if (problem.empty()) {
        problem = Answer(kConsentTitle, {kAccept, kContinueOrFinish}, book.process.get());
    }
    if (!problem.empty()) return problem;
    HWND dialog = dialog_driver::WaitForDialog({kEndTitle, 0}, kDialogWait, book.process.get());
    if (dialog == nullptr) return "the end-of-extraction dialog did not show";
    problem = dialog_driver::TypeText(dialog, kShortcutNameField, shortcutName);
    if (problem.empty()) problem = dialog_driver::Click(dialog, kOpenNowOption);
    if (problem.empty()) problem = dialog_driver::Click(dialog, kContinueOrFinish);
    if (problem.empty()) problem = PressBookButton(bookWindow, L"Close", book.process.get());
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
            ReadValue(layout::kUserBookFileExtensionKeyPath, "");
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
