#include "platform/posix/dialogs/dialog_transcript.h"

#include <cerrno>
#include <cstring>

namespace platform::posix_dialogs {
namespace {

std::string Counted(const std::string& text) { return std::to_string(text.size()) + ":" + text; }

std::string CheckField(const ControlState& control) {
    if (control.kind != ControlKind::CheckBox && control.kind != ControlKind::RadioButton) {
        return "-";
    }
    return std::to_string(control.checkState);
}

std::string ControlLine(const ControlState& control) {
    return "control " + std::to_string(control.id) +
           (control.enabled ? " enabled " : " disabled ") + CheckField(control) + " " +
           Counted(control.className) + " " + Counted(control.text) + "\n";
}

}  // namespace

DialogTranscript::DialogTranscript(const char* path) {
    if (path == nullptr || *path == '\0') return;
    file_.reset(std::fopen(path, "a"));
    // The dialog still runs: the transcript serves the tests, not the program.
    if (!file_) {
        std::fprintf(stderr, "%s: cannot write the dialog transcript %s: %s\n",
                     program_invocation_short_name, path, std::strerror(errno));
    }
}

void DialogTranscript::Record(const std::string& action, const DialogHost& dialog) {
    if (!file_) return;
    std::string entry = "action " + Counted(action) + "\ndialog " + Counted(dialog.Title()) + "\n";
    for (const ControlState& control : dialog.Controls()) entry += ControlLine(control);
    std::fwrite(entry.data(), 1, entry.size(), file_.get());
    // Kept on disk as it grows, so a run that dies mid-dialog still shows how far it got.
    std::fflush(file_.get());
}

}  // namespace platform::posix_dialogs
