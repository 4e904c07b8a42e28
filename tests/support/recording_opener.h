#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "tests/support/temporary_folder.h"

// The application that opens the book, replaced for the test by open-recorder (built
// beside the tests): on posix it is WEBBOOK_OPEN_COMMAND; on Windows it is registered as
// the "open" command of the file type kRecordedExtension. It records each opening it is
// started for, and whether the watched shortcut existed at that moment.
class RecordingOpener {
public:
    static constexpr char kRecordedExtension[] = ".wbkrec";

    RecordingOpener();  // registers the recorder
    ~RecordingOpener();
    RecordingOpener(const RecordingOpener&) = delete;
    RecordingOpener& operator=(const RecordingOpener&) = delete;

    // The file whose existence the recorder notes when it starts.
    void WatchShortcut(const std::string& path);

    // Registers, in place of the recorder, a program that does not exist.
    void RegisterMissingProgram();

    struct Record {
        int argumentCount = 0;
        std::string argument;  // the first
        std::string shortcut;  // "present", "absent" or "unwatched"
    };

    // The opening's record, once the recorder has written it; nothing when no opening
    // was recorded within the wait.
    std::optional<Record> WaitForRecord(std::chrono::milliseconds wait = RecordWait()) const;

    // How long an opening may take to be recorded: starting a program under Wine takes
    // most of a second.
    static std::chrono::milliseconds RecordWait();

private:
    TemporaryFolder folder_;
    std::string recordPath_;
};
