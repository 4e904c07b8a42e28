#include "platform/posix/dialogs/dialog_transcript.h"

#include <cerrno>
#include <cstring>

namespace platform::posix_dialogs {

DialogTranscript::DialogTranscript(const char* path) {
    if (path == nullptr || *path == '\0') return;
    file_.reset(std::fopen(path, "a"));
    // The dialog still runs: the transcript serves the tests, not the program.
    if (!file_) {
        std::fprintf(stderr, "%s: cannot write the dialog transcript %s: %s\n",
                     program_invocation_short_name, path, std::strerror(errno));
    }
}

void DialogTranscript::Record(const std::string& action, const std::vector<std::string>& snapshot) {
    if (!file_) return;
    // One line, whatever line ends the text of a "text" action holds.
    std::string line;
    for (const char character : action) {
        line += character == '\r'   ? std::string("\\r")
                : character == '\n' ? std::string("\\n")
                                    : std::string(1, character);
    }
    std::fprintf(file_.get(), "%s\n", line.c_str());
    for (const std::string& snapshotLine : snapshot) {
        std::fprintf(file_.get(), "%s\n", snapshotLine.c_str());
    }
    std::fputc('\n', file_.get());
    // Kept on disk as it grows, so a run that dies mid-dialog still shows how far it got.
    std::fflush(file_.get());
}

}  // namespace platform::posix_dialogs
