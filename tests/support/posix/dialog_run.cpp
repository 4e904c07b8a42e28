#include "tests/support/dialog_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "tests/support/program_runner.h"
#include "tests/support/temporary_folder.h"

extern char** environ;

namespace {

// The environment of the test, with the dialog variables set for the program.
std::vector<std::string> ProgramEnvironment(const std::string& script,
                                            const std::string& transcript) {
    std::vector<std::string> variables;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        if (std::strncmp(*variable, "WEBBOOK_DIALOGS=", 16) == 0 ||
            std::strncmp(*variable, "WEBBOOK_DIALOG_TRANSCRIPT=", 26) == 0) {
            continue;
        }
        variables.emplace_back(*variable);
    }
    variables.push_back("WEBBOOK_DIALOGS=" + script);
    variables.push_back("WEBBOOK_DIALOG_TRANSCRIPT=" + transcript);
    return variables;
}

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
    const std::string program = ProgramPath();

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> variables = ProgramEnvironment(script, transcriptPath);
    std::vector<char*> envp;
    for (std::string& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);

    // No terminal: the program follows the script or fails the dialog.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorsPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t child = 0;
    const int error =
        posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) throw std::runtime_error("cannot start " + program);

    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    DialogRun run;
    run.errors = ReadTextFile(errorsPath);
    if (WIFEXITED(status)) {
        run.exitCode = WEXITSTATUS(status);
    } else {
        run.errors += program + " was killed by signal " + std::to_string(WTERMSIG(status)) + "\n";
    }
    run.snapshots = ReadSnapshots(transcriptPath);
    return run;
}
