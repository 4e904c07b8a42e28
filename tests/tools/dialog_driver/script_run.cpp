/*
 * Runs a program under a dialog script: the script is parsed before anything starts, then the
 * program is started, its dialog awaited, and each action preceded by a snapshot of the dialog.
 * After the actions the run waits for the dialog to close and the program to end, each wait
 * bounded by ScriptRunTimeouts. Each problem becomes one line of the run's errors, and every path
 * that gives up terminates the process, so an exit code is read only from a program that ended by
 * itself.
 */
#include "tests/tools/dialog_driver/script_run.h"

#include <thread>

#include "platform/posix/dialogs/dialog_script.h"
#include "tests/tools/dialog_driver/dialog_driver.h"
#include "tests/tools/dialog_driver/dialog_snapshot.h"
#include "tests/tools/dialog_driver/wide_text.h"

namespace dialog_driver {
namespace {

// The scripts are those that the posix stand-in follows, read by its own parser.
using platform::posix_dialogs::DialogAction;
using platform::posix_dialogs::DialogScript;
using platform::posix_dialogs::ParseDialogScript;

// How often an open dialog is checked while waiting for it to close.
constexpr std::chrono::milliseconds kPollInterval{50};

// Errors are joined by newlines, with none before the first.
void AddError(DialogRun& run, const std::string& line) {
    if (!run.errors.empty()) run.errors += "\n";
    run.errors += line;
}

// Whole seconds, truncated: 1500 ms reads "1 s".
std::string Seconds(std::chrono::milliseconds duration) {
    return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(duration).count()) +
           " s";
}

bool HasEnded(HANDLE process) { return WaitForSingleObject(process, 0) == WAIT_OBJECT_0; }

// Waiting after TerminateProcess makes sure the process, and its windows, are gone before the
// caller goes on.
void EndProgram(HANDLE process) {
    TerminateProcess(process, 1);
    WaitForSingleObject(process, INFINITE);
}

bool WaitForEnd(HANDLE process, std::chrono::milliseconds timeout) {
    return WaitForSingleObject(process, static_cast<DWORD>(timeout.count())) == WAIT_OBJECT_0;
}

// True once the dialog closes or the process ends, false when the deadline passes with both still
// standing; the deadline is checked only while both stand.
bool WaitUntilDialogCloses(HWND dialog, HANDLE process, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (IsDialogOpen(dialog) && !HasEnded(process)) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(kPollInterval);
    }
    return true;
}

std::string Perform(HWND dialog, const DialogAction& action) {
    switch (action.kind) {
        case DialogAction::Kind::Click:
            return Click(dialog, action.controlId);
        case DialogAction::Kind::Text:
            return TypeText(dialog, action.controlId, action.text);
        case DialogAction::Kind::Cancel:
            break;
    }
    return SendCancel(dialog);
}

}  // namespace

StartedProgram StartProgram(const std::wstring& programPath, const std::wstring& arguments) {
    StartedProgram started;
    // The quoted path becomes the first argument, before the given ones; CreateProcessW needs a
    // writable command line, hence data() of this local copy.
    std::wstring commandLine = L"\"" + programPath + L"\" " + arguments;
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(programPath.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0,
                        nullptr, nullptr, &startup, &process)) {
        started.problem = "cannot start " + Utf8FromWide(programPath) + " (error " +
                          std::to_string(GetLastError()) + ")";
        return started;
    }
    // Only the process handle is kept, owned by OwnedHandle; the thread handle is closed at once.
    CloseHandle(process.hThread);
    started.process = OwnedHandle(process.hProcess);
    started.processId = process.dwProcessId;
    return started;
}

// Ends the process if it is still running when this goes out of scope.
EndedAtExit::~EndedAtExit() {
    if (!HasEnded(process_)) EndProgram(process_);
}

DialogRun RunProgramWithDialogScript(const std::wstring& programPath, const std::wstring& arguments,
                                     const std::string& script, const ScriptRunTimeouts& timeouts) {
    DialogRun run;
    const DialogScript parsed = ParseDialogScript(script);
    if (!parsed.error.empty()) {
        AddError(run, "the dialog script does not parse: " + parsed.error);
        return run;
    }
    const StartedProgram program = StartProgram(programPath, arguments);
    if (!program.problem.empty()) {
        AddError(run, program.problem);
        return run;
    }
    HANDLE process = program.process.get();

    const DialogQuery ownDialog{"", program.processId};
    HWND dialog = WaitForDialog(ownDialog, timeouts.dialogShows, process);
    // No dialog and an ended process is no error: the run goes on to read the exit code, as for
    // --no-dialog with code 7.
    if (dialog == nullptr && !HasEnded(process)) {
        AddError(run, "no dialog showed within " + Seconds(timeouts.dialogShows) +
                          "; the program was ended");
        EndProgram(process);
        return run;
    }

    bool dialogClosedEarly = false;
    for (std::size_t index = 0; dialog != nullptr && index < parsed.actions.size(); ++index) {
        const DialogAction& action = parsed.actions[index];
        const std::string step =
            "action " + std::to_string(index + 1) + " (" + action.written + ")";
        // Checked before each snapshot, since a previous action may have closed the dialog.
        if (!IsDialogOpen(dialog)) {
            AddError(run, "the dialog closed before " + step);
            dialogClosedEarly = true;
            break;
        }
        run.snapshots.push_back(SnapshotLines(ReadDialog(dialog)));
        const std::string problem = Perform(dialog, action);
        // A failed action is recorded and the run goes on with the next one.
        if (!problem.empty()) AddError(run, step + ": " + problem);
    }

    // A dialog already found closed needs no wait, and a run without a dialog has none to wait
    // for.
    if (dialog != nullptr && !dialogClosedEarly &&
        !WaitUntilDialogCloses(dialog, process, timeouts.dialogCloses)) {
        AddError(run, "the dialog was still open after the last action; the program was ended");
        EndProgram(process);
        return run;
    }
    if (!WaitForEnd(process, timeouts.programEnds)) {
        AddError(run, "the program did not end within " + Seconds(timeouts.programEnds) +
                          " after its dialog closed; it was ended");
        EndProgram(process);
        return run;
    }
    DWORD exitCode = 0;
    GetExitCodeProcess(process, &exitCode);
    // The DWORD exit code is reinterpreted as an int.
    run.exitCode = static_cast<int>(exitCode);
    return run;
}

}  // namespace dialog_driver
