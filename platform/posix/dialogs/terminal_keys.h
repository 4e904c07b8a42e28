#pragma once

#include <string>

namespace platform::posix_dialogs {

struct TerminalKey {
    enum class Kind {
        Text,     // printable characters, UTF-8, in text
        AltText,  // Alt with a printable ASCII character, in text
        Tab,
        BackTab,
        Up,
        Down,
        Left,
        Right,
        PageUp,
        PageDown,
        Enter,
        Escape,
        Space,
        Backspace,
        Interrupt,  // Ctrl+C
        Redraw,     // Ctrl+L, or the terminal changed size
        Unknown,
        Closed,  // the terminal went away
    };
    Kind kind;
    std::string text;
};

// Waits for the next key on the terminal in raw mode, and decodes the escape sequences
// of the cursor and page keys.
TerminalKey ReadTerminalKey(int descriptor);

}  // namespace platform::posix_dialogs
