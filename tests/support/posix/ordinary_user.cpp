#include "tests/support/posix/ordinary_user.h"

#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <thread>

#include "tests/support/posix/program_process.h"

bool OrdinaryUser::TestsRunAsRoot() { return geteuid() == 0; }

uid_t OrdinaryUser::Id() {
    if (!TestsRunAsRoot()) return geteuid();
    const struct passwd* nobody = getpwnam("nobody");
    if (nobody == nullptr) throw std::runtime_error("no user nobody");
    return nobody->pw_uid;
}

gid_t OrdinaryUser::GroupId() {
    if (!TestsRunAsRoot()) return getegid();
    const struct group* nogroup = getgrnam("nogroup");
    if (nogroup == nullptr) throw std::runtime_error("no group nogroup");
    return nogroup->gr_gid;
}

void OrdinaryUser::Own(const std::filesystem::path& folder) {
    if (!TestsRunAsRoot()) return;
    if (lchown(folder.c_str(), Id(), GroupId()) != 0) throw std::runtime_error("cannot chown");
    if (!std::filesystem::is_directory(std::filesystem::symlink_status(folder))) return;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (lchown(entry.path().c_str(), Id(), GroupId()) != 0) {
            throw std::runtime_error("cannot chown " + entry.path().string());
        }
    }
}

pid_t OrdinaryUser::Start(const std::vector<std::string>& arguments,
                          const std::vector<std::string>& variables,
                          const std::string& errorsPath) {
    if (!TestsRunAsRoot()) return StartProgramProcess(arguments, variables, errorsPath);
    return StartProgramProcess({"/usr/bin/setpriv", "--reuid=" + std::to_string(Id()),
                                "--regid=" + std::to_string(GroupId()), "--clear-groups", "--"},
                               arguments, variables, errorsPath);
}

int WaitForProgramProcessWithin(pid_t child, std::chrono::seconds bound, std::string* errors) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    for (;;) {
        int status = 0;
        const pid_t ended = waitpid(child, &status, WNOHANG);
        if (ended == child) {
            if (WIFEXITED(status)) return WEXITSTATUS(status);
            *errors += "the program was ended by signal " + std::to_string(WTERMSIG(status)) + "\n";
            return -1;
        }
        if (ended < 0 && errno != EINTR) {
            *errors += "the program cannot be waited for\n";
            return -1;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            *errors += "the program was still running after " + std::to_string(bound.count()) +
                       " seconds\n";
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}
