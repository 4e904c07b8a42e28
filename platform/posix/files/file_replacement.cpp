#include "platform/posix/files/file_replacement.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace platform::posix_files {
namespace {

// Enough for any run of writers taking the temporary from one another; a path that keeps
// changing beyond that is not ours to fight over.
constexpr int kClaimAttempts = 100;

int LockExclusively(int descriptor) {
    while (flock(descriptor, LOCK_EX) != 0) {
        if (errno != EINTR) return errno;
    }
    return 0;
}

// Whether path still names the file open as descriptor: a writer that waited for the
// lock may find the file renamed into place or removed meanwhile.
bool StillNamedBy(int descriptor, const std::string& path) {
    struct stat opened;
    struct stat named;
    return fstat(descriptor, &opened) == 0 && lstat(path.c_str(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// Waits for the writer of an existing temporary, if it is alive, and removes the file
// when nobody holds it. 0 when the caller may try to create the temporary again.
int RemoveLeftover(const std::string& temporaryPath) {
    const int descriptor =
        open(temporaryPath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) return errno == ENOENT ? 0 : errno;
    struct stat status;
    int error = fstat(descriptor, &status) != 0 ? errno : 0;
    // Writers leave only regular files; anything else is someone else's.
    if (error == 0 && !S_ISREG(status.st_mode)) error = EEXIST;
    if (error == 0) error = LockExclusively(descriptor);
    if (error == 0 && StillNamedBy(descriptor, temporaryPath) &&
        unlink(temporaryPath.c_str()) != 0 && errno != ENOENT) {
        error = errno;
    }
    close(descriptor);
    return error;
}

void SyncFolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "."
                               : slash == 0               ? "/"
                                                          : path.substr(0, slash);
    const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        fsync(descriptor);  // the rename itself survives a crash
        close(descriptor);
    }
}

}  // namespace

int WriteAll(int descriptor, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t count = write(descriptor, bytes.data() + done, bytes.size() - done);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return errno;
        if (count == 0) return EIO;
        done += static_cast<std::size_t>(count);
    }
    return 0;
}

FileReplacement::FileReplacement(std::string path, std::string temporaryPath, mode_t permissions)
    : path_(std::move(path)), temporaryPath_(std::move(temporaryPath)) {
    error_ = EEXIST;
    for (int attempt = 0; attempt < kClaimAttempts; ++attempt) {
        const int descriptor =
            open(temporaryPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                 permissions);
        if (descriptor < 0) {
            error_ = errno;
            if (error_ != EEXIST) return;
            error_ = RemoveLeftover(temporaryPath_);
            if (error_ != 0) return;
            error_ = EEXIST;
            continue;
        }
        // Until it is locked, another writer may take the new file for a leftover.
        error_ = LockExclusively(descriptor);
        if (error_ == 0 && StillNamedBy(descriptor, temporaryPath_)) {
            descriptor_ = descriptor;
            return;
        }
        close(descriptor);
        if (error_ != 0) return;
        error_ = EEXIST;
    }
}

FileReplacement::~FileReplacement() {
    if (descriptor_ < 0) return;
    // Removed while still locked, so no other writer can have claimed the name.
    if (!committed_) unlink(temporaryPath_.c_str());
    close(descriptor_);
}

int FileReplacement::Commit(const std::string& bytes, struct stat* written) {
    if (descriptor_ < 0 || committed_) return error_ != 0 ? error_ : EBADF;
    int error = WriteAll(descriptor_, bytes);
    if (error == 0 && fsync(descriptor_) != 0) error = errno;
    struct stat status;
    if (error == 0 && fstat(descriptor_, &status) != 0) error = errno;
    if (error == 0 && rename(temporaryPath_.c_str(), path_.c_str()) != 0) error = errno;
    if (error != 0) return error;
    committed_ = true;
    // A writer waiting for the temporary now finds that the name has moved on.
    flock(descriptor_, LOCK_UN);
    SyncFolderOf(path_);
    if (written != nullptr) *written = status;
    return 0;
}

int FileReplacement::ReleaseDescriptor() {
    if (!committed_) return -1;
    const int descriptor = descriptor_;
    descriptor_ = -1;
    return descriptor;
}

}  // namespace platform::posix_files
