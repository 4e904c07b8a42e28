#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace platform::posix_dialogs {

// The record of a scripted dialog that WEBBOOK_DIALOG_TRANSCRIPT asks for: before each
// action, the action as written and then the dialog as it stood, one snapshot line each,
// and a blank line. Appended to, so the dialogs of one run share a file.
class DialogTranscript {
public:
    explicit DialogTranscript(const char* path);  // no transcript for nullptr or ""
    DialogTranscript(const DialogTranscript&) = delete;
    DialogTranscript& operator=(const DialogTranscript&) = delete;

    void Record(const std::string& action, const std::vector<std::string>& snapshot);

private:
    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    std::unique_ptr<std::FILE, FileCloser> file_;
};

}  // namespace platform::posix_dialogs
