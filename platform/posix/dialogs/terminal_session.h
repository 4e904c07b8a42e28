#pragma once

namespace platform::posix_dialogs {

// The terminal in raw mode on the alternate screen, for as long as the object lives. The
// terminal is put back as it was on every way out: the end of the object's life, exit(),
// and the signals that end the process (the handler restores, then lets the signal act).
class TerminalSession {
public:
    TerminalSession();
    ~TerminalSession();
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    bool Active() const;  // false when the terminal could not be set up

    // Set by SIGWINCH: the screen should be drawn again at its new size.
    static bool TakeResize();

private:
    bool owner_ = false;  // this object set the terminal up, and puts it back
};

}  // namespace platform::posix_dialogs
