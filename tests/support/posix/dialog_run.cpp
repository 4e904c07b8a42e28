/*
 * Runs the program with a scripted dialog and gathers what it left: its exit code, its errors, and
 * one snapshot per recorded action, from a transcript written into a temporary folder.
 */
#include "tests/support/dialog_run.h"

#include "tests/support/posix/dialog_transcript_reading.h"
#include "tests/support/posix/program_process.h"
#include "tests/support/temporary_folder.h"

DialogRun RunProgramWithDialog(const std::vector<std::string>& arguments,
                               const std::string& script) {
    TemporaryFolder folder;
    const std::string transcriptPath = folder.File("transcript.txt");
    const std::string errorsPath = folder.File("errors.txt");
    // No terminal: the program follows the script or fails the dialog.
    DialogRun run;
    run.exitCode = RunProgramProcess(
        arguments, {"WEBBOOK_DIALOGS=" + script, "WEBBOOK_DIALOG_TRANSCRIPT=" + transcriptPath},
        errorsPath, &run.errors);
    // What the program wrote to errorsPath goes ahead of what RunProgramProcess put in run.errors.
    run.errors = ReadTextFile(errorsPath) + run.errors;
    const DialogTranscriptReading transcript = ReadDialogTranscript(transcriptPath);
    for (const TranscriptEntry& entry : transcript.entries) run.snapshots.push_back(entry.snapshot);
    // A transcript that stopped early keeps the snapshots read before the fault and adds the fault
    // to the errors.
    if (!transcript.error.empty())
        run.errors += "the dialog transcript: " + transcript.error + "\n";
    return run;
}

DialogRun RunProgramWithDialogFromUtf8(const std::vector<std::string>& arguments,
                                       const std::string& script) {
    // On posix the UTF-8 arguments pass unchanged to the same run.
    return RunProgramWithDialog(arguments, script);
}
