#pragma once

#include <string>

#include "platform/posix/dialogs/dialog_host.h"
#include "platform/posix/files/file_descriptor.h"

namespace platform::posix_dialogs {

// The record of a scripted dialog that WEBBOOK_DIALOG_TRANSCRIPT asks for, for the tests
// to read: before each action, the action as written and the dialog as it stood,
//   action <text>
//   dialog <title>
//   control <id> enabled|disabled <check state 0|1|2, or - for no check box> <class> <text>
// with a control line for each control in template order. Every text is counted: its
// length in bytes, a colon, then the bytes as they are, so that any byte may stand in
// it. Appended to, so the dialogs of one run share a file.
class DialogTranscript {
public:
    explicit DialogTranscript(const char* path);  // no transcript for nullptr or ""
    DialogTranscript(const DialogTranscript&) = delete;
    DialogTranscript& operator=(const DialogTranscript&) = delete;

    void Record(const std::string& action, const DialogHost& dialog);

private:
    posix_files::FileDescriptor file_;
};

}  // namespace platform::posix_dialogs
