#include "platform/named_mutex.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "platform/posix/files/file_io.h"
#include "platform/posix/registry/registry_folder.h"
#include "platform/posix/status/system_status.h"

// A named mutex is a lock file in the user's private registry folder, beside the hives it
// guards, held with flock: the system releases it when its holder ends, however it ends.
// A shared folder such as /tmp would let another user make the name first and so hold
// or refuse the lock.
namespace platform {

struct NamedMutexObject {
    posix_files::FileDescriptor file;
    std::string folder;  // what its holders change: the hives are replaced there
};

namespace {

void Report(const std::string& what, const char* reason) {
    posix_status::Diagnose("lock " + what + " cannot be used: " + reason);
}

// The folder, made if needed; refused unless it is a folder of this user that no one
// else may write, since another user could otherwise hold or replace the lock.
bool SessionFolder(std::string* folder) {
    if (!posix_registry::RegistryFolder(folder)) return false;
    const int error = posix_files::MakeFolders(*folder, 0700);
    if (error != 0) {
        Report(*folder, std::strerror(error));
        return false;
    }
    struct stat status;
    if (stat(folder->c_str(), &status) != 0) {
        Report(*folder, std::strerror(errno));
        return false;
    }
    if (!S_ISDIR(status.st_mode) || status.st_uid != getuid() ||
        (status.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        Report(*folder, "not a folder of this user's own");
        return false;
    }
    return true;
}

}  // namespace

NamedMutexHandle OpenNamedMutex(const char* name) {
    std::string folder;
    if (!SessionFolder(&folder)) return nullptr;
    const std::string path = folder + "/" + name + ".lock";
    auto* mutex = new NamedMutexObject;
    const int error = posix_files::OpenFile(
        path, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600,
        &mutex->file);
    if (error != 0) {
        Report(path, std::strerror(error));
        delete mutex;
        return nullptr;
    }
    mutex->folder = folder;
    return mutex;
}

bool AcquireNamedMutex(NamedMutexHandle mutex, std::uint32_t timeoutMilliseconds) {
    if (mutex == nullptr) return false;
    const auto wait = std::chrono::milliseconds(timeoutMilliseconds);
    auto deadline = std::chrono::steady_clock::now() + wait;
    // A holder busy on a slow disk keeps replacing hives in the folder; only one that
    // changes nothing for the whole time is given up on.
    posix_files::ProgressSign progress(mutex->folder);
    for (;;) {
        const int error = posix_files::TryLockExclusively(mutex->file.get());
        if (error == 0) return true;
        if (error != EWOULDBLOCK) return false;
        if (progress.Changed()) deadline = std::chrono::steady_clock::now() + wait;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void ReleaseNamedMutex(NamedMutexHandle mutex) {
    if (mutex != nullptr) posix_files::Unlock(mutex->file.get());
}

void CloseNamedMutex(NamedMutexHandle mutex) { delete mutex; }

}  // namespace platform
