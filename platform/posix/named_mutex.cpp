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
#include "platform/posix/status/system_status.h"

// A named mutex is a lock file in a folder of the user's own, the runtime folder of the
// session ($XDG_RUNTIME_DIR) or else /tmp/webbook-autorun-<uid>, held with flock: the
// system releases it when its holder ends, however it ends.
namespace platform {

struct NamedMutexObject {
    posix_files::FileDescriptor file;
};

namespace {

void Report(const std::string& what, const char* reason) {
    posix_status::Diagnose("lock " + what + " cannot be used: " + reason);
}

// The folder, made if needed; refused unless it is a real folder of this user that no one
// else may write, since another user could otherwise hold or replace the lock.
bool SessionFolder(std::string* folder) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/') {
        *folder = runtime;
    } else {
        *folder = "/tmp/webbook-autorun-" + std::to_string(getuid());
        const int error = posix_files::MakeFolders(*folder, 0700);
        if (error != 0) {
            Report(*folder, std::strerror(error));
            return false;
        }
    }
    struct stat status;
    if (lstat(folder->c_str(), &status) != 0) {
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
    const int error =
        posix_files::OpenFile(path, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600, &mutex->file);
    if (error != 0) {
        Report(path, std::strerror(error));
        delete mutex;
        return nullptr;
    }
    return mutex;
}

bool AcquireNamedMutex(NamedMutexHandle mutex, std::uint32_t timeoutMilliseconds) {
    if (mutex == nullptr) return false;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
    for (;;) {
        const int error = posix_files::TryLockExclusively(mutex->file.get());
        if (error == 0) return true;
        if (error != EWOULDBLOCK) return false;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void ReleaseNamedMutex(NamedMutexHandle mutex) {
    if (mutex != nullptr) posix_files::Unlock(mutex->file.get());
}

void CloseNamedMutex(NamedMutexHandle mutex) { delete mutex; }

}  // namespace platform
