#pragma once

#include <string>
#include <vector>

// The transcript that the posix stand-in writes for WEBBOOK_DIALOG_TRANSCRIPT
// (platform/posix/dialogs/dialog_transcript.h), read back as the snapshot lines of
// tests/support/dialog_run.h.
struct TranscriptEntry {
    std::string action;                 // as the script wrote it
    std::vector<std::string> snapshot;  // the dialog as it stood before the action
};

struct DialogTranscriptReading {
    std::vector<TranscriptEntry> entries;  // as far as the file read
    std::string error;                     // empty when the whole file read
};

// A missing file reads as no entries: no dialog was scripted.
DialogTranscriptReading ReadDialogTranscript(const std::string& path);
