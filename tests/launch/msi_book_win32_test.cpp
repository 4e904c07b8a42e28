// The sample MSI book (samples/msi-book), built by wixl around the shipped program of this
// build's processor and installed per user by msiexec, as a reader or an administrator's
// deployment installs it: with /i, a reader answers both of the program's dialogs and the
// whole story is told; with /qn nobody is there, both runs are silent and the installation
// ends on its own, with the book set up all the same.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "registry/registry_layout.h"
#include "tests/support/code_page_text.h"
#include "tests/support/files_of_any_name.h"
#include "tests/support/machine_classes.h"
#include "tests/support/program_registry.h"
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

// As samples/msi-book/livre-web.wxs writes them.
constexpr char kBookId[] = "{5A1E0C8B-7D4F-4C2A-9E3B-1F6D8A2C4B70}";
constexpr char kOpenShortcut[] = "Ouvrir le livre";
constexpr char kDesktopShortcut[] = "Encyclopedie du jardin";
const std::string kTargetName = std::string("index") + RecordingOpener::kRecordedExtension;

constexpr char kConsentTitle[] = "Utilisation du livre Web et confidentialit\xC3\xA9";
constexpr char kEndTitle[] = "Fin de l'extraction";
constexpr int kAccept = 1001;
constexpr int kContinueOrFinish = 1;
constexpr std::chrono::seconds kDialogWait{60};
constexpr DWORD kInstallEndMilliseconds = 120000;

std::string BookKeyPath() { return std::string(layout::kReferralsKeyPath) + "\\" + kBookId; }

std::string TextOf(const std::optional<StoredValue>& value) {
    if (!value || value->bytes.empty()) return {};
    return value->bytes.substr(0, value->bytes.size() - 1);
}

std::wstring Msiexec() {
    wchar_t system[MAX_PATH];
    GetSystemDirectoryW(system, MAX_PATH);
    return std::wstring(system) + L"\\msiexec.exe";
}

std::wstring Package() { return dialog_driver::WideFromAnsi(TestProgramFolder() + "msi-book.msi"); }

// Runs msiexec with these options and waits for it; its exit code, or a text saying why none.
DWORD RunMsiexec(const std::wstring& options) {
    const dialog_driver::StartedProgram msiexec = dialog_driver::StartProgram(Msiexec(), options);
    if (!msiexec.problem.empty()) return ERROR_INVALID_FUNCTION;
    const dialog_driver::EndedAtExit endedAtExit(msiexec.process.get());
    if (WaitForSingleObject(msiexec.process.get(), kInstallEndMilliseconds) != WAIT_OBJECT_0) {
        return WAIT_TIMEOUT;
    }
    DWORD exitCode = ERROR_INVALID_FUNCTION;
    GetExitCodeProcess(msiexec.process.get(), &exitCode);
    return exitCode;
}

// The package is not installed at the start of a test nor after it, so each /i installs.
class NotInstalled {
public:
    NotInstalled() { Remove(); }
    ~NotInstalled() { Remove(); }
    NotInstalled(const NotInstalled&) = delete;
    NotInstalled& operator=(const NotInstalled&) = delete;

private:
    static void Remove() { RunMsiexec(L"/x \"" + Package() + L"\" /qn"); }
};

std::string Answer(const char* title, const std::vector<int>& clicks, HANDLE installer) {
    HWND dialog = dialog_driver::WaitForDialog({title, 0}, kDialogWait, installer);
    if (dialog == nullptr) return std::string("the dialog \"") + title + "\" did not show";
    for (const int id : clicks) {
        const std::string problem = dialog_driver::Click(dialog, id);
        if (!problem.empty()) return problem;
    }
    return {};
}

class MsiBook : public testing::Test {
protected:
    // The install folder on msiexec's command line; [INSTALLDIR] then ends with a backslash.
    std::wstring InstallOptions(const wchar_t* userInterface) const {
        return L"/i \"" + Package() + L"\" " + userInterface + L" INSTALLDIR=\"" +
               install_.wstring() + L"\"";
    }

    // What both installations leave: the reader script with the author values, the open
    // and desktop shortcuts to the start page, the marker, the book file type in the
    // reader's own classes, and the install folder as the program was given it.
    std::string ExpectTheBookSetUp(long readerTrack) const {
        const std::string readerId =
            TextOf(ReadValue(layout::kUserDataKeyPath, layout::kReaderIdValue));
        EXPECT_EQ(ReadValue(BookKeyPath(), layout::kReaderTrackValue), DwordValue(readerTrack));
        EXPECT_EQ(TextOf(ReadValue(BookKeyPath(), layout::kAuthorSkuValue)), "ENCYCLO-2026-FR");
        // [INSTALLDIR] ends with a backslash, kept within the quotes.
        const std::string recorded =
            AnsiToUtf8(TextOf(ReadValue(BookKeyPath(), layout::kInstallDirectoryValue)));
        EXPECT_EQ(recorded.empty() ? '?' : recorded.back(), '\\') << recorded;
        EXPECT_TRUE(NamesSameFile(recorded.substr(0, recorded.size() - 1), install_)) << recorded;

        const std::string script = ReadFileAt(install_ / "lecteur.js");
        for (const std::string& line :
             {std::string("var AuthorPartner = \"EDITIONS-DU-POTAGER\";\r\n"),
              "var ReaderUser = \"" +
                  (readerTrack == 1 ? readerId : "{00000000-0000-0000-0000-000000000001}") +
                  "\";\r\n",
              "var WebBookID = \"" + std::string(kBookId) + "\";\r\n"}) {
            EXPECT_NE(script.find(line), std::string::npos) << line << "in:\n" << script;
        }
        const std::filesystem::path target = install_ / kTargetName;
        for (const std::filesystem::path& shortcut :
             {install_ / (std::string(kOpenShortcut) + ".lnk"),
              std::filesystem::u8path(desktop_.Shortcut(kDesktopShortcut))}) {
            const std::string linked = ShortcutTarget(shortcut);
            EXPECT_TRUE(TargetIs(linked, target)) << shortcut << ": " << linked;
        }
        EXPECT_EQ(ReadFileAt(install_ / "import.7xe"), " ");
        EXPECT_EQ(ReadValue(layout::kUserBookFileExtensionKeyPath, nullptr), TextValue("7xefile"));
        EXPECT_FALSE(MachineClassesKeyExists(layout::kBookFileExtensionKeyPath));
        return readerId;
    }

    ProgramRegistry registry_;
    TestDesktop desktop_{{kDesktopShortcut}};
    RecordingOpener opener_;
    TemporaryFolder books_;
    const std::filesystem::path install_ = books_.path() / "Encyclopedie du jardin";
};

TEST_F(MsiBook, InstalledWithNobodyThereEndsOnItsOwnWithTheBookSetUp) {
    const NotInstalled notInstalled;
    EXPECT_EQ(RunMsiexec(InstallOptions(L"/qn")), 0u);

    // Nobody consented: a refusal for the book, no identifier, no last answer.
    EXPECT_EQ(ExpectTheBookSetUp(0), "");
    EXPECT_FALSE(ReadValue(layout::kReferralsKeyPath, layout::kLastReaderTrackValue).has_value());
    EXPECT_FALSE(opener_.WaitForRecord().has_value()) << "the book was opened";
}

TEST_F(MsiBook, InstalledWithAReaderTellsTheWholeStory) {
    const NotInstalled notInstalled;
    opener_.WatchShortcut(desktop_.Shortcut(kDesktopShortcut));
    const dialog_driver::StartedProgram msiexec =
        dialog_driver::StartProgram(Msiexec(), InstallOptions(L"/qf"));
    ASSERT_EQ(msiexec.problem, "");
    {
        const dialog_driver::EndedAtExit endedAtExit(msiexec.process.get());
        EXPECT_EQ(Answer(kConsentTitle, {kAccept, kContinueOrFinish}, msiexec.process.get()), "");
        EXPECT_EQ(Answer(kEndTitle, {kContinueOrFinish}, msiexec.process.get()), "");
        ASSERT_EQ(WaitForSingleObject(msiexec.process.get(), kInstallEndMilliseconds),
                  WAIT_OBJECT_0);
        DWORD exitCode = 1;
        GetExitCodeProcess(msiexec.process.get(), &exitCode);
        EXPECT_EQ(exitCode, 0u);
    }

    const std::string readerId = ExpectTheBookSetUp(1);
    EXPECT_EQ(readerId.size(), 38u) << readerId;
    EXPECT_EQ(ReadValue(layout::kReferralsKeyPath, layout::kLastReaderTrackValue), DwordValue(1));
    const std::optional<RecordingOpener::Record> opened = opener_.WaitForRecord();
    ASSERT_TRUE(opened.has_value()) << "the book was not opened";
    EXPECT_TRUE(NamesSameFile(AnsiToUtf8(opened->argument), install_ / kTargetName))
        << opened->argument;
    EXPECT_EQ(opened->shortcut, "present");
}

}  // namespace
