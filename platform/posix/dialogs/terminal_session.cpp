#include "platform/posix/dialogs/terminal_session.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace platform::posix_dialogs {
namespace {

constexpr char kEnterScreen[] = "\x1b[?1049h\x1b[?25l";  // alternate screen, cursor hidden
constexpr char kLeaveScreen[] = "\x1b[?25h\x1b[?1049l";

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int kEndingSignalCount = sizeof kEndingSignals / sizeof kEndingSignals[0];

// Process-wide, since signal handlers and exit() can reach nothing else.
volatile sig_atomic_t active = 0;
volatile sig_atomic_t resized = 0;
termios savedTerminal;
struct sigaction savedActions[kEndingSignalCount];
struct sigaction savedResizeAction;
bool exitHandlerInstalled = false;

// Async-signal-safe: write and tcsetattr only.
void RestoreTerminal() {
    if (!active) return;
    active = 0;
    ssize_t ignored = write(STDOUT_FILENO, kLeaveScreen, sizeof kLeaveScreen - 1);
    (void)ignored;
    tcsetattr(STDIN_FILENO, TCSANOW, &savedTerminal);
}

void RestoreSignalHandlers() {
    for (int index = 0; index < kEndingSignalCount; ++index) {
        sigaction(kEndingSignals[index], &savedActions[index], nullptr);
    }
    sigaction(SIGWINCH, &savedResizeAction, nullptr);
}

void OnEndingSignal(int signalNumber) {
    RestoreTerminal();
    RestoreSignalHandlers();
    raise(signalNumber);  // now with the handler the process had before
}

void OnResize(int) { resized = 1; }

void OnExit() { RestoreTerminal(); }

}  // namespace

TerminalSession::TerminalSession() {
    if (active) return;  // one session at a time; a nested dialog draws in the same one
    termios raw;
    if (tcgetattr(STDIN_FILENO, &savedTerminal) != 0) return;
    raw = savedTerminal;
    // Keys one by one, unechoed; Ctrl+C arrives as a key, and the view raises SIGINT.
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
    raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | ISTRIP);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;

    struct sigaction ending;
    std::memset(&ending, 0, sizeof ending);
    ending.sa_handler = OnEndingSignal;
    sigemptyset(&ending.sa_mask);
    for (int index = 0; index < kEndingSignalCount; ++index) {
        sigaction(kEndingSignals[index], &ending, &savedActions[index]);
    }
    struct sigaction resize;
    std::memset(&resize, 0, sizeof resize);
    resize.sa_handler = OnResize;  // no SA_RESTART: the wait for a key ends, and the view redraws
    sigemptyset(&resize.sa_mask);
    sigaction(SIGWINCH, &resize, &savedResizeAction);
    if (!exitHandlerInstalled) {
        std::atexit(OnExit);
        exitHandlerInstalled = true;
    }

    if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) {
        RestoreSignalHandlers();
        return;
    }
    active = 1;
    owner_ = true;
    ssize_t ignored = write(STDOUT_FILENO, kEnterScreen, sizeof kEnterScreen - 1);
    (void)ignored;
}

TerminalSession::~TerminalSession() {
    if (!owner_) return;
    RestoreTerminal();
    RestoreSignalHandlers();
}

bool TerminalSession::Active() const { return active != 0; }

bool TerminalSession::TakeResize() {
    const bool wasResized = resized != 0;
    resized = 0;
    return wasResized;
}

}  // namespace platform::posix_dialogs
