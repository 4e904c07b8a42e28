// The terminal dialog, answered with keys through a pseudo-terminal: a child process shows
// the dialog on it, the test types and reads what was drawn, and checks that the terminal
// is as it was once the dialog is gone, however it went.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "consent/consent_dialog.h"
#include "consent/consent_settings.h"
#include "platform/dialog.h"
#include "platform/module.h"
#include "platform/posix/dialogs/dialog_host.h"
#include "registry/reg_key.h"
#include "registry/registry_layout.h"
#include "tests/support/program_registry.h"
#include "ui/module_handles.h"
#include "ui/resource_ids.h"

namespace {

using platform::DialogResult;
using platform::WindowHandle;

int cancelCount = 0;

// As the consent dialog behaves: Continue enabled once an answer is chosen; it ends the
// dialog with 40, plus 1 for yes, 2 for no and 10 for each cancel command seen.
DialogResult ConsentLikeProcedure(WindowHandle dialog, std::uint32_t message, std::uintptr_t wParam,
                                  std::intptr_t) {
    if (message == platform::kInitDialogMessage) {
        platform::EnableWindowInput(platform::GetDialogItem(dialog, 1), false);
        return 0;
    }
    if (message != platform::kCommandMessage || platform::CommandNotification(wParam) != 0) {
        return 0;
    }
    const int id = platform::CommandId(wParam);
    if (id == platform::kCancelCommand) ++cancelCount;
    if (id == CONSENT_YES_BUTTON || id == CONSENT_NO_BUTTON) {
        platform::EnableWindowInput(platform::GetDialogItem(dialog, 1), true);
    }
    if (id == 1) {
        platform::EndModalDialog(dialog, 40 + platform::IsDialogButtonChecked(dialog, 1001) +
                                             2 * platform::IsDialogButtonChecked(dialog, 1002) +
                                             10 * cancelCount);
    }
    return 0;
}

// Ends with 60 when the name field holds "Mon livr" at the press of Fin, else 61.
DialogResult NameFieldProcedure(WindowHandle dialog, std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t) {
    if (message == platform::kCommandMessage && platform::CommandId(wParam) == 1) {
        char name[64];
        platform::ReadWindowText(platform::GetDialogItem(dialog, 1005), name, sizeof name);
        platform::EndModalDialog(dialog, std::strcmp(name, "Mon livr") == 0 ? 60 : 61);
    }
    return 0;
}

using platform::posix_resources::DialogControl;
const DialogControl kNameControls[] = {
    {1005, "EDIT", 0x50810080, 120, 45, 105, 12, ""},
    {1, "BUTTON", 0x50010001, 95, 130, 60, 14, "Fin"},
};
const platform::posix_resources::DialogTemplate kNameTemplate = {
    901, 0x80C800C0, 0, 0, 0, 250, 154, "Nom", "MS Sans Serif", 8, kNameControls, 2};

class TerminalDialog : public testing::Test {
protected:
    void SetUp() override {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master_, 0);
        ASSERT_EQ(grantpt(master_), 0);
        ASSERT_EQ(unlockpt(master_), 0);
        slaveName_ = ptsname(master_);
        // Held open by the test too, to read the terminal's settings before and after.
        slave_ = open(slaveName_.c_str(), O_RDWR | O_NOCTTY);
        ASSERT_GE(slave_, 0);
        ASSERT_EQ(tcgetattr(slave_, &before_), 0);
    }

    void TearDown() override {
        if (child_ > 0) {
            kill(child_, SIGKILL);
            waitpid(child_, nullptr, 0);
        }
        close(slave_);
        close(master_);
    }

    // The child shows the dialog on the terminal and exits with its result.
    void Start(const std::function<DialogResult()>& showDialog) {
        child_ = fork();
        ASSERT_GE(child_, 0);
        if (child_ == 0) {
            setsid();
            const int terminal = open(slaveName_.c_str(), O_RDWR);
            dup2(terminal, STDIN_FILENO);
            dup2(terminal, STDOUT_FILENO);
            unsetenv("WEBBOOK_DIALOGS");
            _exit(static_cast<int>(showDialog() & 0xFF));
        }
        WaitForScreen("Entrée : ");
    }

    // Reads what the child draws until text shows, or gives up after a few seconds.
    void WaitForScreen(const std::string& text) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (screen_.find(text, seen_) == std::string::npos &&
               std::chrono::steady_clock::now() < deadline) {
            Read(50);
        }
        ASSERT_NE(screen_.find(text, seen_), std::string::npos) << "never drawn: " << text;
        seen_ = screen_.size();
    }

    void Read(int milliseconds) {
        pollfd ready{master_, POLLIN, 0};
        if (poll(&ready, 1, milliseconds) <= 0) return;
        char buffer[4096];
        const ssize_t count = read(master_, buffer, sizeof buffer);
        if (count > 0) screen_.append(buffer, static_cast<std::size_t>(count));
    }

    // One key, then time for the child to act and draw again.
    void Press(const std::string& key) {
        ASSERT_EQ(write(master_, key.data(), key.size()), static_cast<ssize_t>(key.size()));
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(150);
        while (std::chrono::steady_clock::now() < until) Read(20);
    }

    // The child's wait status; -1 when it is still running after a few seconds.
    int Wait() {
        int status = 0;
        for (int tries = 0; tries < 100; ++tries) {
            if (waitpid(child_, &status, WNOHANG) == child_) {
                child_ = -1;
                Read(50);
                return status;
            }
            Read(50);
        }
        return -1;
    }

    void ExpectTerminalAsBefore() {
        termios after;
        ASSERT_EQ(tcgetattr(slave_, &after), 0);
        EXPECT_EQ(after.c_lflag, before_.c_lflag);
        EXPECT_EQ(after.c_iflag, before_.c_iflag);
        EXPECT_EQ(after.c_oflag, before_.c_oflag);
        EXPECT_EQ(screen_.rfind("\x1b[?1049l"), screen_.size() - 8) << "left the alternate screen";
    }

    int master_ = -1;
    int slave_ = -1;
    std::string slaveName_;
    termios before_{};
    pid_t child_ = -1;
    std::string screen_;
    std::size_t seen_ = 0;
};

TEST_F(TerminalDialog, KeysMoveChooseCancelAndPressTheDefaultButton) {
    Start([] {
        return platform::ShowModalDialog(platform::GetProgramModule(), CONSENT_DIALOG,
                                         ConsentLikeProcedure, 0);
    });
    EXPECT_NE(screen_.find("Utilisation du livre Web et confidentialité"), std::string::npos);
    // Each access key underlined, its "&" not shown.
    EXPECT_NE(screen_.find("( ) \x1b[4mO\x1b[24mui, je l'accepte."), std::string::npos);
    // The help names the keys that act; Escape, which the dialog ignores, is no way out.
    EXPECT_NE(screen_.find("Entrée : Continuer"), std::string::npos);
    EXPECT_EQ(screen_.find("Échap"), std::string::npos);
    Press("\r");      // Continue is disabled: nothing
    Press("\x1b[B");  // scrolls the notice, which has the focus
    Press("\t");      // yes, the answers' tab stop
    Press("\x1b[B");  // no, which the arrow chooses, enabling Continue
    WaitForScreen("(*) \x1b[4mN\x1b[24mon, je ne veux pas");
    Press("\x1b");  // Escape: the cancel command, and the dialog stays
    Press("\r");    // Continue
    const int status = Wait();
    ASSERT_TRUE(status != -1 && WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 40 + 2 + 10);
    ExpectTerminalAsBefore();
}

TEST_F(TerminalDialog, TypingEditsTheFocusedField) {
    Start([] {
        return platform::posix_dialogs::RunModalDialog(kNameTemplate, NameFieldProcedure, 0);
    });
    Press("Mon livreé");  // the field, the first tab stop, has the focus
    Press("\x7f");        // Backspace takes the whole é
    Press("\x7f");
    Press("\r");
    const int status = Wait();
    ASSERT_TRUE(status != -1 && WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 60);
    ExpectTerminalAsBefore();
}

TEST_F(TerminalDialog, AKillingSignalStillPutsTheTerminalBack) {
    Start([] {
        return platform::ShowModalDialog(platform::GetProgramModule(), CONSENT_DIALOG,
                                         ConsentLikeProcedure, 0);
    });
    kill(child_, SIGTERM);
    const int status = Wait();
    ASSERT_TRUE(status != -1 && WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    ExpectTerminalAsBefore();
}

// The real consent dialog opens on its notice, on a first run and with either answer
// preset: the box has the focus (its "> " mark and bold frame) and shows the notice's
// first line at its top; Tab then leads on to the answers, where a letter is an access key.
class ConsentDialogOnTerminal : public TerminalDialog, public testing::WithParamInterface<int> {};

TEST_P(ConsentDialogOnTerminal, OpensOnTheNoticesFirstLineWithTheFocus) {
    ProgramRegistry registry;
    if (GetParam() >= 0) {
        RegKey referrals;
        ASSERT_EQ(registry_layout::CreateReferralsKey(referrals), platform::kRegistrySuccess);
        ASSERT_EQ(referrals.SetDword(registry_layout::kLastReaderTrackValue,
                                     static_cast<std::uint32_t>(GetParam())),
                  platform::kRegistrySuccess);
    }
    Start([] {
        AppInstance = ResourceModule = platform::GetProgramModule();  // as the entry sets them
        ConsentSettings.ConsentGiven = 7;
        ShowConsentDialog();
        return static_cast<DialogResult>(70 + ConsentSettings.ConsentGiven);
    });
    const std::size_t boxTop = screen_.find("> \x1b[1m┌");
    ASSERT_NE(boxTop, std::string::npos) << "the notice does not have the focus";
    const std::size_t firstRow = screen_.find("\r\n", boxTop) + 2;
    const std::string row = screen_.substr(firstRow, screen_.find("\r\n", firstRow) - firstRow);
    EXPECT_NE(row.find("│\x1b[0m Ce livre Web a été réalisé avec le logiciel"), std::string::npos)
        << row;
    EXPECT_NE(screen_.find(" 1-"), std::string::npos);  // the scroll position shows the top
    Press("\t");                                        // from the notice to the answers
    Press("o");                                         // "Oui"
    Press("\r");
    const int status = Wait();
    ASSERT_TRUE(status != -1 && WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 71);  // yes, chosen with the keys
    ExpectTerminalAsBefore();
}

INSTANTIATE_TEST_SUITE_P(FirstRunAndPresetAnswers, ConsentDialogOnTerminal,
                         testing::Values(-1, 0, 1));

}  // namespace
