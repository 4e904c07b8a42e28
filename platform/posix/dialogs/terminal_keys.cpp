/*
 * Reads one key from a terminal byte by byte and decodes it into a TerminalKey. ReadByte folds
 * poll and read into one int: a byte 0 to 255, or a negative code for a timeout, an interrupted
 * wait or a lost input. ReadTerminalKey waits without limit for the first byte, then at most
 * kSequenceMilliseconds for each further byte of an escape sequence or UTF-8 character, which is
 * how a lone Escape is told apart from a sequence.
 */
#include "platform/posix/dialogs/terminal_keys.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/dialogs/terminal_session.h"

namespace platform::posix_dialogs {
namespace {

constexpr int kWaitForever = -1;
// The bytes of one escape sequence arrive together; an Escape key alone has none after it.
constexpr int kSequenceMilliseconds = 50;
constexpr int kTimedOut = -1;
constexpr int kInterrupted = -2;
constexpr int kGone = -3;

// The negative codes never clash with a byte, since a byte is returned as unsigned 0 to 255.
int ReadByte(int descriptor, int milliseconds) {
    pollfd waiting{descriptor, POLLIN, 0};
    const int ready = poll(&waiting, 1, milliseconds);
    if (ready < 0) return errno == EINTR ? kInterrupted : kGone;
    if (ready == 0) return kTimedOut;
    unsigned char byte = 0;
    const ssize_t count = read(descriptor, &byte, 1);
    // A read of zero bytes, the end of input, falls through to kGone like any other failure.
    if (count == 1) return byte;
    if (count < 0 && errno == EINTR) return kInterrupted;
    return kGone;
}

TerminalKey Key(TerminalKey::Kind kind) { return TerminalKey{kind, std::string()}; }

// After ESC [ or ESC O: parameters, then one final byte. ESC O alone is Alt+O.
TerminalKey ControlSequence(int descriptor, int introducer) {
    std::string parameters;
    for (;;) {
        const int byte = ReadByte(descriptor, kSequenceMilliseconds);
        // Only ESC O with nothing after it becomes Alt+O; a bare ESC [, like any failure
        // mid-sequence, is Unknown.
        if (byte == kTimedOut && parameters.empty() && introducer == 'O') {
            return TerminalKey{TerminalKey::Kind::AltText, "O"};
        }
        if (byte < 0) return Key(TerminalKey::Kind::Unknown);
        // Bytes 0x40 to 0x7E end the sequence and all before them collect as parameters: ESC [ 5 ~
        // has parameters "5" and ends in "~", which is PageUp.
        if (byte >= 0x40 && byte <= 0x7E) {
            switch (byte) {
                case 'A':
                    return Key(TerminalKey::Kind::Up);
                case 'B':
                    return Key(TerminalKey::Kind::Down);
                case 'C':
                    return Key(TerminalKey::Kind::Right);
                case 'D':
                    return Key(TerminalKey::Kind::Left);
                case 'Z':
                    return Key(TerminalKey::Kind::BackTab);
                case '~':
                    if (parameters == "5") return Key(TerminalKey::Kind::PageUp);
                    if (parameters == "6") return Key(TerminalKey::Kind::PageDown);
                    return Key(TerminalKey::Kind::Unknown);
                default:
                    return Key(TerminalKey::Kind::Unknown);
            }
        }
        parameters += static_cast<char>(byte);
    }
}

// Continuation bytes after a lead byte of 0xC0 or more: 0xC3, as in the two bytes of "é", gives 1;
// 0xE2 gives 2; 0xF0 gives 3.
int FollowingBytes(int lead) {
    if (lead >= 0xF0) return 3;
    if (lead >= 0xE0) return 2;
    return 1;
}

}  // namespace

TerminalKey ReadTerminalKey(int descriptor) {
    const int byte = ReadByte(descriptor, kWaitForever);
    // An interrupted wait counts as a resize if the session has one to take, else as Unknown.
    if (byte == kInterrupted) {
        return Key(TerminalSession::TakeResize() ? TerminalKey::Kind::Redraw
                                                 : TerminalKey::Kind::Unknown);
    }
    // Any other failure, end of input included, means the terminal is gone.
    if (byte < 0) return Key(TerminalKey::Kind::Closed);
    switch (byte) {
        case '\t':
            return Key(TerminalKey::Kind::Tab);
        case '\r':
        case '\n':
            return Key(TerminalKey::Kind::Enter);
        case ' ':
            return Key(TerminalKey::Kind::Space);
        case 0x7F:
        case 0x08:
            return Key(TerminalKey::Kind::Backspace);
        case 0x03:
            return Key(TerminalKey::Kind::Interrupt);
        case 0x0C:
            return Key(TerminalKey::Kind::Redraw);
        case 0x1B: {
            const int next = ReadByte(descriptor, kSequenceMilliseconds);
            // No byte within the short wait means the Escape key itself.
            if (next == kTimedOut) return Key(TerminalKey::Kind::Escape);
            if (next == '[' || next == 'O') return ControlSequence(descriptor, next);
            // Alt with a key: the terminal sends ESC before it.
            if (next > 0x20 && next < 0x7F) {
                return TerminalKey{TerminalKey::Kind::AltText,
                                   std::string(1, static_cast<char>(next))};
            }
            // Anything else after ESC, a blank, a control byte or a failed read, is Unknown.
            return Key(TerminalKey::Kind::Unknown);
        }
        default:
            break;
    }
    if (byte < 0x20) return Key(TerminalKey::Kind::Unknown);
    std::string text(1, static_cast<char>(byte));
    if (byte >= 0xC0) {
        for (int count = FollowingBytes(byte); count > 0; --count) {
            const int following = ReadByte(descriptor, kSequenceMilliseconds);
            // A missing or wrong continuation byte makes the whole character Unknown, and the
            // bytes already read are dropped.
            if (following < 0x80 || following > 0xBF) return Key(TerminalKey::Kind::Unknown);
            text += static_cast<char>(following);
        }
    } else if (byte >= 0x80) {
        return Key(TerminalKey::Kind::Unknown);  // a stray continuation byte
    }
    return TerminalKey{TerminalKey::Kind::Text, text};
}

}  // namespace platform::posix_dialogs
