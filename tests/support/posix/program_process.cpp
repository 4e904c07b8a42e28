/*
 * Starts the program, or a command that runs it, as a child process with posix_spawn, and waits
 * for it to end. The child inherits this process's environment, with each given NAME=VALUE
 * replacing any inherited variable of that name. Its stdin is /dev/null, and when an errors path
 * is given, stdout is discarded and stderr goes to that file. Waiting returns the exit code, or -1
 * with a line added to *errors when a signal ended the child, the bounded wait could not wait, or
 * time ran out.
 */
#include "tests/support/posix/program_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <thread>

#include "tests/support/program_runner.h"

extern char** environ;

namespace {

// With no '=' the whole string is the name, since find gives npos and substr then takes
// everything.
std::string VariableName(const std::string& variable) {
    return variable.substr(0, variable.find('='));
}

std::vector<std::string> ProgramEnvironment(const std::vector<std::string>& variables) {
    std::vector<std::string> environment;
    for (char** inherited = environ; *inherited != nullptr; ++inherited) {
        const std::string name = VariableName(*inherited);
        bool replaced = false;
        // Example: given {"PATH=/x"}, an inherited PATH=/usr/bin is dropped, and PATH=/x is
        // appended after the kept variables.
        for (const std::string& variable : variables) replaced |= VariableName(variable) == name;
        if (!replaced) environment.emplace_back(*inherited);
    }
    // The given variables go last in their own order; a name given twice appears twice.
    environment.insert(environment.end(), variables.begin(), variables.end());
    return environment;
}

}  // namespace

pid_t StartProgramProcess(const std::vector<std::string>& arguments,
                          const std::vector<std::string>& variables,
                          const std::string& errorsPath) {
    return StartCommandProcess({ProgramPath()}, arguments, variables, errorsPath);
}

pid_t StartCommandProcess(const std::vector<std::string>& command,
                          const std::vector<std::string>& arguments,
                          const std::vector<std::string>& variables,
                          const std::string& errorsPath) {
    // command must not be empty. posix_spawn does not search PATH, so its first word must be a
    // path to the program.
    const std::string& program = command.front();
    std::vector<char*> argv;
    // The pointers point into the strings of command, arguments and environment, which all live
    // until posix_spawn returns.
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    std::vector<std::string> environment = ProgramEnvironment(variables);
    std::vector<char*> envp;
    // environment is a local copy, so data() gives the writable pointers that envp needs.
    for (std::string& variable : environment) envp.push_back(variable.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // With an empty errors path, both stdout and stderr stay inherited from this process.
    if (!errorsPath.empty()) {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorsPath.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
    }
    pid_t child = 0;
    const int error =
        posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns its error number instead of setting errno.
    if (error != 0) throw std::runtime_error("cannot start " + program);
    return child;
}

int WaitForProgramProcess(pid_t child, std::string* errors) {
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    *errors += ProgramPath() + " was killed by signal " + std::to_string(WTERMSIG(status)) + "\n";
    return -1;
}

int RunProgramProcess(const std::vector<std::string>& arguments,
                      const std::vector<std::string>& variables, const std::string& errorsPath,
                      std::string* errors) {
    return WaitForProgramProcess(StartProgramProcess(arguments, variables, errorsPath), errors);
}

int WaitForProgramProcessWithin(pid_t child, std::chrono::seconds bound, std::string* errors) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    for (;;) {
        int status = 0;
        // WNOHANG makes waitpid return 0 while the child still runs, so the loop polls every 20 ms
        // until the deadline.
        const pid_t ended = waitpid(child, &status, WNOHANG);
        if (ended == child) {
            if (WIFEXITED(status)) return WEXITSTATUS(status);
            *errors += "the program was ended by signal " + std::to_string(WTERMSIG(status)) + "\n";
            return -1;
        }
        // An EINTR only repeats the poll.
        if (ended < 0 && errno != EINTR) {
            *errors += "the program cannot be waited for\n";
            return -1;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            // The blocking wait after the kill reaps the child, so it leaves no zombie behind.
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            *errors += "the program was still running after " + std::to_string(bound.count()) +
                       " seconds\n";
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}
