/*
 * Runs a program with posix_spawnp, its stdin from /dev/null and its stdout and stderr both into
 * one pipe. It reads the pipe to its end before reaping the child. EnvironmentWith and PointersTo
 * build the null-ended arrays that posix_spawnp takes.
 */
#include "tests/support/posix/command_output.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace {

std::vector<std::string> EnvironmentWith(const std::vector<std::string>& variables) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        // The name keeps its '=', so a variable PATHX=1 does not replace PATH.
        const std::string name = text.substr(0, text.find('=') + 1);
        bool replaced = false;
        for (const std::string& variable : variables) {
            replaced = replaced || variable.compare(0, name.size(), name) == 0;
        }
        if (!replaced) environment.push_back(text);
    }
    // The given variables go last, after the inherited entries they replace have been dropped.
    environment.insert(environment.end(), variables.begin(), variables.end());
    return environment;
}

// The pointers point into the texts' own buffers, so the texts must stay alive and unchanged until
// the spawn. The trailing null ends the list.
std::vector<char*> PointersTo(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

std::string CommandOutput(const std::vector<std::string>& arguments, const std::string& package,
                          int* status, const std::vector<std::string>& variables) {
    *status = -1;
    int pipeEnds[2];
    // O_CLOEXEC keeps the pipe's own ends out of the child; dup2 gives it copies without the flag
    // as its stdout and stderr.
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) return std::string("pipe: ") + std::strerror(errno);
    // A copy, because PointersTo needs writable strings to hand out char*.
    std::vector<std::string> argumentTexts = arguments;
    std::vector<std::string> environmentTexts = EnvironmentWith(variables);
    const std::vector<char*> argumentList = PointersTo(argumentTexts);
    const std::vector<char*> environment = PointersTo(environmentTexts);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
    pid_t child = 0;
    // Looked up in the test's PATH; the variables are the program's own.
    const int error = posix_spawnp(&child, argumentList[0], &actions, nullptr, argumentList.data(),
                                   environment.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end must close, or the read below never sees end of file.
    close(pipeEnds[1]);
    std::string output;
    if (error != 0) {
        output = arguments[0] + " cannot be started (apt-get install " + package +
                 "): " + std::strerror(error);
    } else {
        char buffer[4096];
        ssize_t count = 0;
        // Reading to the end before waitpid keeps a child that writes more than the pipe holds
        // from blocking. A read cut by EINTR is retried.
        while ((count = read(pipeEnds[0], buffer, sizeof buffer)) > 0 ||
               (count < 0 && errno == EINTR)) {
            if (count > 0) output.append(buffer, static_cast<std::size_t>(count));
        }
        int waited = 0;
        while (waitpid(child, &waited, 0) < 0 && errno == EINTR) {
        }
        // A child ended by a signal leaves *status at -1.
        if (WIFEXITED(waited)) *status = WEXITSTATUS(waited);
    }
    close(pipeEnds[0]);
    return output;
}
