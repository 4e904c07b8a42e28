#include "platform/posix/files/file_replacement.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/posix/files/file_io.h"

namespace platform::posix_files {
namespace {

// Enough for any run of writers taking the temporary from one another; a path that keeps
// changing beyond that is not ours to fight over.
constexpr int kClaimAttempts = 100;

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
    FileDescriptor file;
    int error = OpenFile(temporaryPath, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0, &file);
    if (error != 0) return error == ENOENT ? 0 : error;
    struct stat status;
    if (fstat(file.get(), &status) != 0) return errno;
    // Writers leave only regular files; anything else is someone else's.
    if (!S_ISREG(status.st_mode)) return EEXIST;
    error = LockExclusively(file.get());
    if (error != 0) return error;
    if (StillNamedBy(file.get(), temporaryPath) && unlink(temporaryPath.c_str()) != 0 &&
        errno != ENOENT) {
        return errno;
    }
    return 0;
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

void SyncFolderOf(const std::string& path) {
    FileDescriptor folder;
    if (OpenFile(FolderOf(path), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0, &folder) == 0) {
        SyncFile(folder.get());  // the rename itself survives a crash
    }
}

}  // namespace

std::string TemporaryPathFor(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t baseStart = slash == std::string::npos ? 0 : slash + 1;
    return path.substr(0, baseStart) + "." + path.substr(baseStart) + ".webbook-new";
}

FileReplacement::FileReplacement(std::string path, mode_t permissions)
    : path_(std::move(path)), temporaryPath_(TemporaryPathFor(path_)) {
    error_ = EEXIST;
    for (int attempt = 0; attempt < kClaimAttempts; ++attempt) {
        FileDescriptor file;
        error_ = OpenFile(temporaryPath_, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          permissions, &file);
        if (error_ == EEXIST) {
            error_ = RemoveLeftover(temporaryPath_);
            if (error_ != 0) return;
            error_ = EEXIST;
            continue;
        }
        if (error_ != 0) return;
        // Until it is locked, another writer may take the new file for a leftover.
        error_ = LockExclusively(file.get());
        if (error_ != 0) {
            // Not left for the next writer to clear away, unless one has taken it already.
            if (StillNamedBy(file.get(), temporaryPath_)) unlink(temporaryPath_.c_str());
            return;
        }
        if (StillNamedBy(file.get(), temporaryPath_)) {
            file_ = std::move(file);
            return;
        }
        error_ = EEXIST;
    }
}

FileReplacement::~FileReplacement() {
    // Removed while still locked, so no other writer can have claimed the name.
    if (file_.valid() && !committed_) unlink(temporaryPath_.c_str());
}

int FileReplacement::TakePermissionsOf(const struct stat& old) {
    if (!file_.valid()) return error_ != 0 ? error_ : EBADF;
    if (fchmod(file_.get(), old.st_mode & 07777) != 0) return errno;
    if (fchown(file_.get(), old.st_uid, old.st_gid) != 0) {
        // Only a privileged writer can give the file back to its owner.
    }
    return 0;
}

int FileReplacement::Commit(std::string_view bytes, FileIdentity* written) {
    if (!file_.valid() || committed_) return error_ != 0 ? error_ : EBADF;
    int error = WriteAll(file_.get(), bytes);
    if (error == 0) error = SyncFile(file_.get());
    struct stat status;
    if (error == 0 && fstat(file_.get(), &status) != 0) error = errno;
    if (error == 0) error = RenameFile(temporaryPath_, path_);
    if (error != 0) return error;
    committed_ = true;
    // A writer waiting for the temporary now finds that the name has moved on.
    Unlock(file_.get());
    SyncFolderOf(path_);
    if (written != nullptr) *written = FileIdentity::Of(status);
    return 0;
}

FileDescriptor FileReplacement::ReleaseFile() {
    if (!committed_) return FileDescriptor();
    return std::move(file_);
}

}  // namespace platform::posix_files
