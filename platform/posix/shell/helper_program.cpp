#include "platform/posix/shell/helper_program.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/posix/shell/spawn_settings.h"

extern char** environ;

namespace platform::posix_shell {
namespace {

constexpr std::chrono::milliseconds kPollInterval{5};

// Starts the program with every signal as a new program has it, in a process group of
// its own, so that what it starts can be ended with it; 0 or the error.
int Spawn(const std::vector<std::string>& arguments, pid_t* started) {
    std::vector<char*> argumentList;
    for (const std::string& argument : arguments) {
        argumentList.push_back(const_cast<char*>(argument.c_str()));
    }
    argumentList.push_back(nullptr);
    SpawnSettings settings(POSIX_SPAWN_SETPGROUP);
    if (!settings.ready()) return ENOMEM;
    settings.Open(STDIN_FILENO, "/dev/null", O_RDONLY);
    settings.Open(STDOUT_FILENO, "/dev/null", O_WRONLY);
    settings.Open(STDERR_FILENO, "/dev/null", O_WRONLY);
    return posix_spawnp(started, argumentList[0], settings.actions(), settings.attributes(),
                        argumentList.data(), environ);
}

// Waits for the child without blocking past the deadline: true once it ended.
bool WaitUntil(pid_t child, std::chrono::steady_clock::time_point deadline, int* status) {
    for (;;) {
        const pid_t ended = waitpid(child, status, WNOHANG);
        if (ended == child) return true;
        if (ended < 0 && errno != EINTR) {
            *status = 0;  // reaped elsewhere (SIGCHLD ignored): its end is all we know
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(kPollInterval);
    }
}

}  // namespace

bool RunHelperProgram(const std::vector<std::string>& arguments, std::chrono::milliseconds bound,
                      std::string* failure) {
    pid_t child = 0;
    const int error = Spawn(arguments, &child);
    if (error != 0) {
        *failure = std::string("cannot be started: ") + std::strerror(error);
        return false;
    }
    int status = 0;
    if (!WaitUntil(child, std::chrono::steady_clock::now() + bound, &status)) {
        // The whole group: a helper's own children would otherwise keep running.
        kill(-child, SIGKILL);
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        *failure = "did not end within " + std::to_string(bound.count()) + " ms and was stopped";
        return false;
    }
    if (WIFSIGNALED(status)) {
        *failure = std::string("was ended by signal ") + std::to_string(WTERMSIG(status));
        return false;
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
        *failure = "ended with status " + std::to_string(WEXITSTATUS(status));
        return false;
    }
    return true;
}

}  // namespace platform::posix_shell
