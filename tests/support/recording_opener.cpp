#include "tests/support/recording_opener.h"

#include <filesystem>
#include <sstream>
#include <thread>

#include "tests/support/opener_registration.h"
#include "tests/support/test_environment.h"
#include "tests/support/under_wine.h"

// folder_ is declared before recordPath_, so it is already built when File is called here.
RecordingOpener::RecordingOpener() : recordPath_(folder_.File("opened.txt")) {
    // An empty third argument registers the recorder with no shortcut to watch.
    RegisterOpener(OpenRecorderPath(), recordPath_, "");
}

RecordingOpener::~RecordingOpener() { UnregisterOpener(); }

void RecordingOpener::WatchShortcut(const std::string& path) {
    // Registers the whole command again, now with the shortcut path added.
    RegisterOpener(OpenRecorderPath(), recordPath_, path);
}

void RecordingOpener::RegisterMissingProgram() {
    // Names a file in the fresh folder that nothing here creates, so starting the opener fails.
    RegisterOpener(folder_.File("no-such-opener.exe"), recordPath_, "");
}

std::chrono::milliseconds RecordingOpener::RecordWait() {
    return std::chrono::milliseconds(RunningUnderWine() ? 8000 : 2000);
}

std::optional<RecordingOpener::Record> RecordingOpener::WaitForRecord(
    std::chrono::milliseconds wait) const {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        // Read until a whole record parses: under Wine a file just moved into place can
        // fail to open for a moment, and an empty read would pass for a record of nothing.
        if (std::filesystem::exists(recordPath_)) {
            std::istringstream lines(ReadTextFile(recordPath_));
            Record record;
            std::string countWord;
            std::string shortcutWord;
            // The record reads as "arguments N", then the first argument on a line of its own,
            // then "shortcut WORD", for example "arguments 1", "C:\b.wbkrec", "shortcut absent".
            lines >> countWord >> record.argumentCount;
            // Skips the newline after the count so that getline takes the next line whole, blanks
            // included.
            lines.ignore(1);
            std::getline(lines, record.argument);
            lines >> shortcutWord >> record.shortcut;
            // The stream stays good only if every read succeeded, and the two keywords must both
            // match, so a half-written file is read again.
            if (lines && countWord == "arguments" && shortcutWord == "shortcut") return record;
        }
        // The deadline is checked only after a read, so even a zero wait reads the file once.
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}
