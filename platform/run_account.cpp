#include <cstddef>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/diagnostics.h"
#include "platform/run_account_channels.h"

namespace platform {

namespace {

using run_account::LineKind;

struct RunAccount {
    std::string mode = "-";
    bool logStarted = false;
    bool logOpen = false;
    // Lines said before the run log is named, written to it once it is.
    std::vector<std::string> earlierLines;
};

// The launcher names the log before any step runs: only its own first lines come earlier.
// The bound keeps a process that never names one, a host of many runs, from growing.
constexpr std::size_t kMostEarlierLines = 256;

// At namespace scope: a local static would bring the thread-safe guard, and with it the
// threads library, into the shipped program.
RunAccount runAccount;

RunAccount& Account() { return runAccount; }

const char* KindWord(LineKind kind) {
    switch (kind) {
        case LineKind::Done:
            return "done";
        case LineKind::Skipped:
            return "skipped";
        case LineKind::Refused:
            return "refused";
    }
    return "";
}

void AppendDigits(std::string& text, unsigned number, int width) {
    char digits[8];
    for (int index = width - 1; index >= 0; --index, number /= 10) {
        digits[index] = static_cast<char>('0' + number % 10);
    }
    text.append(digits, static_cast<std::size_t>(width));
}

// "2026-12-13T19:40:01.123Z mode 2 done: ...", so lines of several runs sort by time.
std::string AccountLine(LineKind kind, const std::string& what) {
    const SystemTime now = CurrentUtcTime();
    std::string line;
    AppendDigits(line, now.year, 4);
    AppendDigits(line += '-', now.month, 2);
    AppendDigits(line += '-', now.day, 2);
    AppendDigits(line += 'T', now.hour, 2);
    AppendDigits(line += ':', now.minute, 2);
    AppendDigits(line += ':', now.second, 2);
    AppendDigits(line += '.', now.milliseconds, 3);
    return line + "Z mode " + Account().mode + " " + KindWord(kind) + ": " + what;
}

void Report(LineKind kind, const std::string& what) {
    RunAccount& account = Account();
    // A line is one line whatever the text it names holds.
    std::string text = what;
    for (char& character : text) {
        if (character == '\r' || character == '\n') character = ' ';
    }
    const std::string line = AccountLine(kind, text);
    run_account::WriteToPlatformChannel(kind, text, line);
    if (account.logOpen) {
        if (!run_account::AppendToRunLogFile(line + "\n")) {
            run_account::CloseRunLogFile();
            account.logOpen = false;
        }
    } else if (!account.logStarted && account.earlierLines.size() < kMostEarlierLines) {
        account.earlierLines.push_back(line);
    }
}

}  // namespace

void ReportRefusal(const std::string& what) { Report(LineKind::Refused, what); }
void ReportDone(const std::string& what) { Report(LineKind::Done, what); }
void ReportSkipped(const std::string& what) { Report(LineKind::Skipped, what); }

void SetRunMode(const char* mode) { Account().mode = *mode != '\0' ? mode : "-"; }

void StartRunLog(const char* path) {
    RunAccount& account = Account();
    if (account.logStarted) return;
    account.logStarted = true;
    std::vector<std::string> earlierLines;
    earlierLines.swap(account.earlierLines);
    std::string reason;
    if (!run_account::OpenRunLogFile(path, &reason)) {
        ReportRefusal("run log " + std::string(path) + " not written: " + reason);
        return;
    }
    account.logOpen = true;
    for (const std::string& line : earlierLines) {
        if (!account.logOpen) break;
        if (!run_account::AppendToRunLogFile(line + "\n")) {
            run_account::CloseRunLogFile();
            account.logOpen = false;
        }
    }
}

}  // namespace platform
