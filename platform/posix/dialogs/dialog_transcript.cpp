/*
 * Writes the transcript entries the header describes: before each scripted action, the action as
 * written, the dialog's title and one line per control, appended to the file named by the
 * constructor's path.
 */
#include "platform/posix/dialogs/dialog_transcript.h"

#include <fcntl.h>

#include <cstring>
#include <string>

#include "platform/posix/files/file_io.h"
#include "platform/posix/status/system_status.h"

namespace platform::posix_dialogs {
namespace {

// Length in bytes, a colon, then the text: "OK" becomes "2:OK", and an empty text becomes "0:".
std::string Counted(const std::string& text) { return std::to_string(text.size()) + ":" + text; }

// Only check boxes and radio buttons have a check state to show; every other kind prints "-".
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
    const int error =
        posix_files::OpenFile(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600, &file_);
    // The dialog still runs: the transcript serves the tests, not the program.
    if (error != 0) {
        posix_status::Diagnose("cannot write the dialog transcript " + std::string(path) + ": " +
                               std::strerror(error));
    }
}

void DialogTranscript::Record(const std::string& action, const DialogHost& dialog) {
    // Without a valid descriptor, as when no path was given, Record writes nothing.
    if (!file_.valid()) return;
    std::string entry = "action " + Counted(action) + "\ndialog " + Counted(dialog.Title()) + "\n";
    for (const ControlState& control : dialog.Controls()) entry += ControlLine(control);
    // Written at once, so a run that dies mid-dialog still shows how far it got.
    posix_files::WriteAll(file_.get(), entry);
}

}  // namespace platform::posix_dialogs
