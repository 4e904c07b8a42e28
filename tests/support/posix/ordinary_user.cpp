/*
 * Starts the program as an unprivileged user. Under root this user is nobody with the group
 * nogroup, reached through setpriv with the supplementary groups cleared, and Own hands files to
 * that user with lchown. Otherwise the current effective user and group are used, and Own does
 * nothing. Root runs start a copy of the program kept in its own folder under /tmp.
 */
#include "tests/support/posix/ordinary_user.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

#include "tests/support/posix/program_process.h"
#include "tests/support/program_runner.h"

namespace {

// A copy of the program where the ordinary user can run it, whatever folders above the
// build the user may not enter. The program loads nothing from beside itself.
class ProgramCopy {
public:
    ProgramCopy() {
        // mkdtemp fills in the six X's in place and creates the folder with mode 0700, hence the
        // chmod below.
        char pattern[] = "/tmp/webbook_program_copy_XXXXXX";
        if (mkdtemp(pattern) == nullptr) throw std::runtime_error("cannot make a folder");
        folder_ = pattern;
        path_ = folder_ + "/webbook-autorun";
        std::filesystem::copy_file(ProgramPath(), path_);
        // 0755 on both the folder and the copy lets nobody enter the folder and run the program.
        if (chmod(folder_.c_str(), 0755) != 0 || chmod(path_.c_str(), 0755) != 0) {
            throw std::runtime_error("cannot open " + path_ + " to others");
        }
    }
    ~ProgramCopy() {
        std::error_code ignored;
        // Errors are swallowed so the destructor never throws.
        std::filesystem::remove_all(folder_, ignored);
    }
    ProgramCopy(const ProgramCopy&) = delete;
    ProgramCopy& operator=(const ProgramCopy&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string folder_;
    std::string path_;
};

}  // namespace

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
    // lchown changes a symlink itself rather than its target, so no file outside the tree changes
    // owner.
    if (lchown(folder.c_str(), Id(), GroupId()) != 0) throw std::runtime_error("cannot chown");
    // symlink_status does not follow links, so a symlink to a folder is not descended into; a
    // plain file stops here after its own change.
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
    // Made on the first root run, the copy is shared by every later run and removed at process
    // exit.
    static const ProgramCopy program;
    return StartCommandProcess(
        {"/usr/bin/setpriv", "--reuid=" + std::to_string(Id()),
         "--regid=" + std::to_string(GroupId()), "--clear-groups", "--", program.path()},
        arguments, variables, errorsPath);
}
