#include "platform/posix/files/file_replacement.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/posix/files/file_io.h"

namespace platform::posix_files {
namespace {

constexpr char kTemporaryPrefix[] = ".";
constexpr char kTemporarySuffix[] = ".webbook-new";
// Hex digits of the hash that tells apart the long names cut to the same beginning.
constexpr std::size_t kHashDigits = 16;

// Enough for any run of writers taking the temporary from one another; a path that keeps
// changing beyond that is not ours to fight over.
constexpr int kClaimAttempts = 100;

// As many links in a row as the kernel follows.
constexpr int kMostLinks = 40;

// Whether path still names the file open as descriptor: a writer that waited for the
// lock may find the file renamed into place or removed meanwhile.
bool StillNamedBy(int descriptor, const std::string& path) {
    struct stat opened;
    struct stat named;
    return StatusOf(descriptor, &opened) == 0 && lstat(path.c_str(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// Waits for the writer of an existing temporary, if it is alive, and removes the file
// when nobody holds it. 0 when the caller may try to create the temporary again.
int RemoveLeftover(const std::string& temporaryPath) {
    FileDescriptor file;
    int error = OpenFile(temporaryPath, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                         0, &file);
    if (error == ENOENT) return 0;
    if (error == ELOOP) return EISDIR;  // a link, which no writer leaves
    if (error != 0) return error;
    struct stat status;
    error = StatusOf(file.get(), &status);
    if (error != 0) return error;
    // Writers leave only regular files; anything else is someone else's.
    if (!S_ISREG(status.st_mode)) return EISDIR;
    // Its writer's progress shows on the temporary: written, then renamed away.
    error = LockExclusively(file.get(), temporaryPath);
    if (error != 0) return error;
    if (StillNamedBy(file.get(), temporaryPath) && unlink(temporaryPath.c_str()) != 0 &&
        errno != ENOENT) {
        return errno;
    }
    return 0;
}

// FNV-1a, 64 bits: the same name always gives the same temporary.
std::uint64_t NameHash(const std::string& name) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char byte : name) {
        hash = (hash ^ static_cast<unsigned char>(byte)) * 1099511628211ull;
    }
    return hash;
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

// The name beside path made of its name between prefix and suffix, cut to the file
// system's name limit and then told apart from the other names cut alike by a hash of the
// whole name.
std::string SiblingPathFor(const std::string& path, const char* prefix, const char* suffix) {
    const std::size_t slash = path.rfind('/');
    const std::size_t baseStart = slash == std::string::npos ? 0 : slash + 1;
    std::string base = path.substr(baseStart);
    const std::size_t around = std::strlen(prefix) + std::strlen(suffix);
    if (base.size() + around > NAME_MAX) {
        char hash[kHashDigits + 1];
        std::snprintf(hash, sizeof hash, "%016llx",
                      static_cast<unsigned long long>(NameHash(base)));
        base = base.substr(0, NAME_MAX - around - kHashDigits - 1) + "~" + hash;
    }
    return path.substr(0, baseStart) + prefix + base + suffix;
}

}  // namespace

std::string TemporaryPathFor(const std::string& path) {
    return SiblingPathFor(path, kTemporaryPrefix, kTemporarySuffix);
}

std::string LockPathFor(const std::string& path) { return SiblingPathFor(path, "", ".lock"); }

int ReplacedPath(const std::string& path, std::string* target) {
    // Each link on the way is followed only as the kernel's rule for open() has it: in a
    // sticky folder that anyone may write, only a link of the user's or of the folder's
    // owner, since anyone else's may have been planted to turn the write elsewhere.
    std::string link = path;
    for (int hop = 0;; ++hop) {
        struct stat status;
        if (lstat(link.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) break;
        if (hop == kMostLinks) return ELOOP;
        struct stat folder;
        if (StatusAt(FolderOf(link), &folder) == 0 && (folder.st_mode & S_ISVTX) != 0 &&
            (folder.st_mode & S_IWOTH) != 0 && status.st_uid != geteuid() &&
            status.st_uid != folder.st_uid) {
            return kOthersLink;
        }
        char next[PATH_MAX];
        const ssize_t length = readlink(link.c_str(), next, sizeof next - 1);
        if (length < 0) break;
        const std::string pointed(next, static_cast<std::size_t>(length));
        link = !pointed.empty() && pointed[0] == '/' ? pointed : FolderOf(link) + "/" + pointed;
    }
    *target = path;
    if (link == path) return 0;
    // One name for one file, however it was reached, so its lock is one file too.
    char* resolved = realpath(path.c_str(), nullptr);
    if (resolved == nullptr) return 0;  // a link that leads nowhere is itself replaced
    *target = resolved;
    std::free(resolved);
    return 0;
}

FileReplacement::FileReplacement(const std::string& path, mode_t permissions) {
    error_ = ReplacedPath(path, &path_);
    if (error_ != 0) return;
    temporaryPath_ = TemporaryPathFor(path_);
    error_ = Claim(permissions);
    // Looked at once the writer's turn has come, so no other writer changes it meanwhile.
    if (error_ == 0) error_ = TakeOverExistingFile();
    if (error_ != 0 && file_.valid()) {
        unlink(temporaryPath_.c_str());
        file_ = FileDescriptor();
    }
}

int FileReplacement::Claim(mode_t permissions) {
    for (int attempt = 0; attempt < kClaimAttempts; ++attempt) {
        FileDescriptor file;
        int error = OpenFile(temporaryPath_, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                             permissions, &file);
        if (error == EEXIST) {
            error = RemoveLeftover(temporaryPath_);
            temporaryInTheWay_ = error != 0;
            if (error != 0) return error;
            continue;
        }
        if (error != 0) return error;
        // Until it is locked, another writer may take the new file for a leftover.
        error = LockExclusively(file.get(), temporaryPath_);
        if (error != 0) {
            temporaryInTheWay_ = true;
            // Not left for the next writer to clear away, unless one has taken it already.
            if (StillNamedBy(file.get(), temporaryPath_)) unlink(temporaryPath_.c_str());
            return error;
        }
        if (StillNamedBy(file.get(), temporaryPath_)) {
            file_ = std::move(file);
            return 0;
        }
    }
    temporaryInTheWay_ = true;
    return EEXIST;
}

std::string FileReplacement::ErrorText(int error) const {
    const std::string reason = FileErrorText(error);
    return temporaryInTheWay_
               ? "its temporary file " + temporaryPath_ + " is in the way (" + reason + ")"
               : reason;
}

int FileReplacement::TakeOverExistingFile() {
    struct stat old;
    if (lstat(path_.c_str(), &old) != 0) return errno == ENOENT ? 0 : errno;
    if (S_ISLNK(old.st_mode)) {
        // A link that leads nowhere is itself replaced; one that leads to a file was planted
        // since the path was resolved, and is neither read nor written through.
        struct stat pointed;
        return StatusAt(path_, &pointed) == ENOENT ? 0 : ELOOP;
    }
    if (!S_ISREG(old.st_mode)) return EISDIR;
    // What is read of it and what the new file takes from it come from this one opening.
    replacedError_ = OpenFile(path_, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                              0, &replaced_);
    if (replacedError_ == 0) {
        const int error = StatusOf(replaced_.get(), &old);
        if (error != 0) return error;
        if (!S_ISREG(old.st_mode)) return EISDIR;
    } else if (replacedError_ != EACCES) {
        // A file the user may write but not read is still replaced; nothing else is.
        return replacedError_;
    }
    // No write permission bit makes a file read-only, for root too, as the hives are.
    if ((old.st_mode & 0222) == 0) return EACCES;
    if (faccessat(AT_FDCWD, path_.c_str(), W_OK, AT_EACCESS) != 0) return errno;
    // The owner first, since a change of owner clears the set-id bits.
    if (fchown(file_.get(), old.st_uid, old.st_gid) != 0) {
        // Only a privileged writer can give the file back to its owner.
    }
    return fchmod(file_.get(), old.st_mode & 07777) == 0 ? 0 : errno;
}

FileReplacement::~FileReplacement() {
    // Removed while still locked, so no other writer can have claimed the name.
    if (file_.valid() && !committed_) unlink(temporaryPath_.c_str());
}

int FileReplacement::Commit(std::string_view bytes, FileIdentity* written) {
    if (!file_.valid() || committed_) return error_ != 0 ? error_ : EBADF;
    int error = WriteAll(file_.get(), bytes);
    if (error == 0) error = SyncFile(file_.get());
    struct stat status;
    if (error == 0) error = StatusOf(file_.get(), &status);
    if (error == 0) error = RenameFile(temporaryPath_, path_);
    if (error != 0) return error;
    committed_ = true;
    // A writer waiting for the temporary now finds that the name has moved on.
    Unlock(file_.get());
    SyncFolderOf(path_);
    if (written != nullptr) *written = FileIdentity::Of(status);
    return 0;
}

int FileReplacement::ReadReplaced(std::string* bytes) {
    bytes->clear();
    if (!replaced_.valid()) return replacedError_ != 0 ? replacedError_ : EBADF;
    return ReadAll(replaced_.get(), bytes);
}

FileDescriptor FileReplacement::ReleaseFile() {
    if (!committed_) return FileDescriptor();
    return std::move(file_);
}

}  // namespace platform::posix_files
