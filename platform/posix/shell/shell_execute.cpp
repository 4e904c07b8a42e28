#include "platform/shell_execute.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/posix/shell/spawn_settings.h"
#include "platform/posix/status/system_status.h"
#include "platform/posix/files/posix_path.h"

extern char** environ;

namespace platform {
namespace {

constexpr char kDefaultOpenCommand[] = "xdg-open";
constexpr std::intptr_t kStarted = kShellExecuteErrorLimit + 1;
constexpr std::intptr_t kOutOfResources = 0;

const char* OpenCommand() {
    const char* command = std::getenv("WEBBOOK_OPEN_COMMAND");
    return command != nullptr && *command != '\0' ? command : kDefaultOpenCommand;
}

// Starts the command with its one argument, in a session of its own, with every signal
// as a new program has it, no terminal input to take and none of the program's output:
// a browser's own complaints are not the run's, and would outlive it on the caller's
// stderr. Returns 0, or the error that kept it from starting.
int SpawnInOwnSession(const char* command, const std::string& argument) {
    posix_shell::SpawnSettings settings(POSIX_SPAWN_SETSID);
    if (!settings.ready()) return ENOMEM;
    settings.Open(STDIN_FILENO, "/dev/null", O_RDONLY);
    settings.Open(STDOUT_FILENO, "/dev/null", O_WRONLY);
    settings.Open(STDERR_FILENO, "/dev/null", O_WRONLY);
    char* const arguments[] = {const_cast<char*>(command), const_cast<char*>(argument.c_str()),
                               nullptr};
    pid_t started = 0;
    return posix_spawnp(&started, command, settings.actions(), settings.attributes(), arguments,
                        environ);
}

void Refuse(const std::string& file, const char* command, const char* reason) {
    posix_status::Diagnose(file + " cannot be opened: " + command +
                           " cannot be started: " + reason);
}

}  // namespace

std::intptr_t ExecuteWithShell(const char* verb, const char* file, int /*showCommand*/) {
    if (verb == nullptr || std::strcmp(verb, "open") != 0) return kNoAssociation;
    std::string path = posix_files::PosixPath(file);
    // The opener would take a path that begins with "-" for an option.
    if (!path.empty() && path[0] == '-') path = "./" + path;
    const char* command = OpenCommand();

    // The opener is started by a short-lived child that exits at once, so it is nobody's
    // child here: it outlives the program and leaves no process to wait for, and no
    // handler of the program's signals is changed for it.
    const pid_t child = fork();
    if (child < 0) {
        Refuse(path.c_str(), command, std::strerror(errno));
        return kOutOfResources;
    }
    if (child == 0) _exit(SpawnInOwnSession(command, path));

    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            Refuse(path.c_str(), command, std::strerror(errno));
            return kOutOfResources;
        }
    }
    if (!WIFEXITED(status)) {
        Refuse(path.c_str(), command, "its starter was ended by a signal");
        return kOutOfResources;
    }
    if (WEXITSTATUS(status) != 0) {
        Refuse(path.c_str(), command, std::strerror(WEXITSTATUS(status)));
        return kNoAssociation;
    }
    return kStarted;
}

}  // namespace platform
