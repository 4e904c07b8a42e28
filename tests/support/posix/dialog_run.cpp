#include "tests/support/dialog_run.h"

#include <fstream>

#include "tests/support/posix/program_process.h"
#include "tests/support/temporary_folder.h"

namespace {

// The transcript holds, for each action, a line with the action, then the snapshot: a
// `dialog "..."` line and one line per control; a blank line closes each.
std::vector<std::vector<std::string>> ReadSnapshots(const std::string& path) {
    std::vector<std::vector<std::string>> snapshots;
    std::ifstream transcript(path);
    std::string line;
    bool inSnapshot = false;
    while (std::getline(transcript, line)) {
        if (line.empty()) {
            inSnapshot = false;
        } else if (!inSnapshot) {
            snapshots.emplace_back();  // the action's own line starts the next snapshot
            inSnapshot = true;
        } else {
            snapshots.back().push_back(line);
        }
    }
    return snapshots;
}

}  // namespace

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
    run.errors = ReadTextFile(errorsPath) + run.errors;
    run.snapshots = ReadSnapshots(transcriptPath);
    return run;
}
