/*
 * Runs one modal dialog to its result, answered either by a script of actions or by a person at
 * the terminal. RunModalDialog picks the source: a non-empty WEBBOOK_DIALOGS wins over the
 * terminal, and with neither the dialog fails with -1. On the scripted path, FollowScript parses
 * the whole script before the dialog exists, then drives a DialogHost through Initialise and one
 * call per action, recording the dialog as it stood before each action.
 */
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/posix/dialogs/dialog_host.h"
#include "platform/posix/dialogs/dialog_script.h"
#include "platform/posix/dialogs/dialog_transcript.h"
#include "platform/posix/dialogs/terminal_dialog_view.h"
#include "platform/posix/status/system_status.h"

namespace platform::posix_dialogs {
namespace {

constexpr DialogResult kFailedDialog = -1;

// Every failure reports through Diagnose with the template id and returns kFailedDialog, so
// callers see -1 whatever went wrong.
DialogResult FailDialog(int templateId, const std::string& reason) {
    posix_status::Diagnose("dialog " + std::to_string(templateId) + " failed: " + reason);
    return kFailedDialog;
}

DialogResult FollowScript(const posix_resources::DialogTemplate& dialogTemplate,
                          DialogProcedure procedure, std::intptr_t initParam,
                          const std::string& scriptText) {
    const DialogScript script = ParseDialogScript(scriptText);
    // A script that does not parse answers nothing: the dialog is never made.
    if (!script.error.empty()) {
        return FailDialog(dialogTemplate.id, "WEBBOOK_DIALOGS does not parse: " + script.error);
    }
    DialogHost host(dialogTemplate, procedure);
    DialogTranscript transcript(std::getenv("WEBBOOK_DIALOG_TRANSCRIPT"));
    host.Initialise(initParam);
    // The loop stops as soon as the host has ended, so actions after the one that closes the
    // dialog are never carried out and raise no error.
    for (std::size_t index = 0; index < script.actions.size() && !host.Ended(); ++index) {
        const DialogAction& action = script.actions[index];
        transcript.Record(action.written, host);
        // Cancel reports no outcome, so it keeps Done and never fails the dialog here.
        ActionOutcome outcome = ActionOutcome::Done;
        switch (action.kind) {
            case DialogAction::Kind::Click:
                outcome = host.Click(action.controlId);
                break;
            case DialogAction::Kind::Text:
                outcome = host.ReplaceText(action.controlId, action.text);
                break;
            case DialogAction::Kind::Cancel:
                host.Cancel();
                break;
        }
        // Counted from one: in "click 1; cancel" the second action reads "action 2 (cancel)".
        const std::string where =
            "action " + std::to_string(index + 1) + " (" + action.written + ")";
        if (outcome == ActionOutcome::NoSuchControl) {
            return FailDialog(host.TemplateId(), where + ": the dialog has no control " +
                                                     std::to_string(action.controlId));
        }
        if (outcome == ActionOutcome::NotAnEdit) {
            return FailDialog(
                host.TemplateId(),
                where + ": control " + std::to_string(action.controlId) + " is not an edit field");
        }
    }
    // Running out of actions is an error, not an implicit cancel, so a script must itself end each
    // dialog it meets.
    if (!host.Ended()) {
        return FailDialog(host.TemplateId(),
                          "the WEBBOOK_DIALOGS script ended while the dialog was still open");
    }
    return host.Result();
}

}  // namespace

DialogResult RunModalDialog(const posix_resources::DialogTemplate& dialogTemplate,
                            DialogProcedure procedure, std::intptr_t initParam) {
    const char* script = std::getenv("WEBBOOK_DIALOGS");
    if (script != nullptr && *script != '\0') {
        return FollowScript(dialogTemplate, procedure, initParam, script);
    }
    // Both standard input and output must be terminals: the view reads keys from one and draws on
    // the other.
    if (isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1) {
        DialogHost host(dialogTemplate, procedure);
        return ShowOnTerminal(&host, initParam);
    }
    posix_status::Diagnose("dialog " + std::to_string(dialogTemplate.id) +
                           " cannot be shown: no terminal, and no script in WEBBOOK_DIALOGS");
    return kFailedDialog;
}

}  // namespace platform::posix_dialogs
