/*
 * Runs a shell script under /bin/sh and returns everything it wrote to stdout and stderr, merged
 * into one pipe. The paths become the script's positional parameters, so they reach it without
 * being quoted into its text. If the pipe or the shell cannot be made, a message comes back in
 * place of output, and an empty result reads "(no output)".
 */
#include "tests/support/host_command.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

std::string HostCommandOutput(const std::string& script, const std::vector<std::string>& paths) {
    int pipeEnds[2];
    // O_CLOEXEC keeps both pipe ends out of the child; the dup2 copies onto stdout and stderr do
    // not carry the flag, so only those stay open there.
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) return std::string("pipe: ") + std::strerror(errno);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
    // "sh" fills $0, so the first path is $1, the second $2, and so on.
    std::vector<const char*> arguments = {"/bin/sh", "-c", script.c_str(), "sh"};
    for (const std::string& path : paths) arguments.push_back(path.c_str());
    arguments.push_back(nullptr);
    pid_t child = 0;
    const int error = posix_spawn(&child, "/bin/sh", &actions, nullptr,
                                  const_cast<char* const*>(arguments.data()), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must close its write end, or read below would never see end of file after the
    // child exits.
    close(pipeEnds[1]);
    std::string output;
    if (error != 0) {
        output = std::string("/bin/sh cannot be started: ") + std::strerror(error);
    } else {
        char buffer[4096];
        ssize_t count = 0;
        while ((count = read(pipeEnds[0], buffer, sizeof buffer)) > 0 ||
               (count < 0 && errno == EINTR)) {
            if (count > 0) output.append(buffer, static_cast<std::size_t>(count));
        }
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }
    close(pipeEnds[0]);
    return output.empty() ? "(no output)" : output;
}
