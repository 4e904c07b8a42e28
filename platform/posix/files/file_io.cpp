/*
 * Carries out the layer's file operations and answers 0 or an errno. Most system calls go through
 * CurrentSystemCalls(), while futimens, the xattr calls and unlink are called directly. Reading
 * opens a file through OpenRegular, which does not block and then refuses anything but a regular
 * file. ReadWholeFile then reads it whole and tries again while the identity before and after
 * differs, and DigestFile reads it in pieces. Locking keeps trying flock, restarts its deadline
 * while ProgressSign sees the guarded file change, and remembers across threads which files once
 * timed out. A stamp is an extended attribute holding StampText of the identity, taken after the
 * modification time is set back.
 */
#include "platform/posix/files/file_io.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <new>
#include <set>
#include <thread>
#include <utility>

#include "platform/posix/files/file_digest.h"
#include "platform/posix/files/system_calls.h"

namespace platform::posix_files {
namespace {

// A file that changes while it is read is read again, this many times at the most.
constexpr int kReadAttempts = 3;
// What a digest of a file reads at a time.
constexpr std::size_t kDigestedPiece = 64 * 1024;

// errno is read at once, before any other call can overwrite it.
int ErrnoUnlessDone(int result) { return result == 0 ? 0 : errno; }

// Reads straight into bytes sized as the file was, so that a large file is copied once;
// a file that grew is read on to its end.
int ReadSized(int descriptor, std::uint64_t size, std::size_t spareRoom, std::string* bytes) {
    // Checked before any allocation and before the cast to size_t.
    if (size > kLargestFileRead) return EFBIG;
    try {
        // Reserving with spareRoom first sets the capacity once, so a caller's small append later
        // needs no new buffer.
        bytes->reserve(static_cast<std::size_t>(size) + spareRoom);
        bytes->resize(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc&) {
        return ENOMEM;
    }
    std::size_t done = 0;
    // Stops when the buffer is full or at end of file, so a file that shrank since its fstat
    // leaves done below the size, and the resize below trims the buffer.
    while (done < bytes->size()) {
        const ssize_t count = CurrentSystemCalls().readFile(descriptor, bytes->data() + done,
                                                            bytes->size() - done);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return errno;
        if (count == 0) break;
        done += static_cast<std::size_t>(count);
    }
    bytes->resize(done);
    // The descriptor now sits past what was read, so ReadAll appends whatever the file grew by:
    // for a file of 100 bytes at fstat that is 120 now, 100 come from the loop above and 20 from
    // here.
    return ReadAll(descriptor, bytes);
}

int OpenRegular(const std::string& path, FileDescriptor* file, struct stat* status) {
    // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come.
    int error = OpenFile(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0, file);
    if (error != 0) return error;
    error = StatusOf(file->get(), status);
    if (error != 0) return error;
    // EISDIR stands for every kind that is not a regular file: FIFO, device, socket or directory.
    return S_ISREG(status->st_mode) ? 0 : EISDIR;
}

// What a stamp holds: the file it stands for, as text.
std::string StampText(const FileIdentity& identity) {
    // Inode, size and modification time, without the device: inode 12, size 300, time 5 s and 7 ns
    // give "12 300 5.7", since nanoseconds are not zero-padded.
    return std::to_string(identity.inode) + ' ' + std::to_string(identity.size) + ' ' +
           std::to_string(identity.modified.tv_sec) + '.' +
           std::to_string(identity.modified.tv_nsec);
}

// One attempt: EAGAIN when the file changed while it was read.
int ReadOnce(const std::string& path, std::size_t spareRoom, WholeFile* read) {
    FileDescriptor file;
    struct stat before;
    int error = OpenRegular(path, &file, &before);
    if (error != 0) return error;
    std::string bytes;
    error = ReadSized(file.get(), static_cast<std::uint64_t>(before.st_size), spareRoom, &bytes);
    if (error != 0) return error;
    struct stat after;
    error = StatusOf(file.get(), &after);
    if (error != 0) return error;
    const FileIdentity identity = FileIdentity::Of(after);
    // Identity equality looks at device, inode, size and modification time only; a different byte
    // count catches a change that still left those the same.
    if (FileIdentity::Of(before) != identity ||
        bytes.size() != static_cast<std::size_t>(after.st_size)) {
        return EAGAIN;
    }
    // *read is filled only on success, so a failed attempt leaves it as it was; the descriptor
    // moves along still open.
    read->bytes = std::move(bytes);
    read->identity = identity;
    read->file = std::move(file);
    return 0;
}

// Opens the file for writing, created when missing, and writes bytes to it; *opened
// tells whether it was opened.
int OpenAndWrite(const std::string& path, int flags, std::string_view bytes, mode_t permissions,
                 bool* opened) {
    FileDescriptor file;
    int error = OpenFile(path, O_WRONLY | O_CREAT | O_CLOEXEC | flags, permissions, &file);
    *opened = error == 0;
    if (error != 0) return error;
    error = WriteAll(file.get(), bytes);
    // The close is checked even after a good write, since it can be the first to report that the
    // write failed.
    const int closeError = file.Close();
    return error != 0 ? error : closeError;
}

}  // namespace

int OpenFile(const std::string& path, int flags, mode_t permissions, FileDescriptor* file) {
    const int descriptor = CurrentSystemCalls().openFile(path.c_str(), flags, permissions);
    if (descriptor < 0) return errno;
    *file = FileDescriptor(descriptor);
    return 0;
}

int ReadAll(int descriptor, std::string* bytes) {
    char chunk[1 << 16];
    for (;;) {
        const ssize_t count = CurrentSystemCalls().readFile(descriptor, chunk, sizeof chunk);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return errno;
        if (count == 0) return 0;
        // Checked before appending: with bytes 10 short of the limit and a chunk of 20, EFBIG
        // comes back and bytes keeps only what was read before.
        if (bytes->size() + static_cast<std::size_t>(count) > kLargestFileRead) return EFBIG;
        try {
            bytes->append(chunk, static_cast<std::size_t>(count));
        } catch (const std::bad_alloc&) {
            return ENOMEM;
        }
    }
}

int WriteAll(int descriptor, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t count =
            CurrentSystemCalls().writeFile(descriptor, bytes.data() + done, bytes.size() - done);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return errno;
        // A write that returns 0 with bytes still left would loop forever, so it counts as EIO.
        if (count == 0) return EIO;
        done += static_cast<std::size_t>(count);
    }
    return 0;
}

int ReadFileAt(int descriptor, std::uint64_t offset, std::size_t size, std::string* bytes) {
    // Sized up front and read in place; each pread takes offset + done, so the descriptor's own
    // position never moves.
    bytes->resize(size);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t count = CurrentSystemCalls().readFileAt(
            descriptor, bytes->data() + done, size - done, static_cast<off_t>(offset + done));
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) {
            const int error = errno;
            // What was read before the error is kept, and errno was saved before the resize.
            bytes->resize(done);
            return error;
        }
        if (count == 0) break;
        done += static_cast<std::size_t>(count);
    }
    bytes->resize(done);
    return 0;
}

int StatusOf(int descriptor, struct stat* status) {
    return ErrnoUnlessDone(CurrentSystemCalls().statusOf(descriptor, status));
}

int StatusAt(const std::string& path, struct stat* status) {
    return ErrnoUnlessDone(CurrentSystemCalls().statusAt(path.c_str(), status));
}

int SyncFile(int descriptor) { return ErrnoUnlessDone(CurrentSystemCalls().syncFile(descriptor)); }

int RenameFile(const std::string& from, const std::string& to) {
    return ErrnoUnlessDone(CurrentSystemCalls().renameFile(from.c_str(), to.c_str()));
}

// path_ is declared before last_, so it is set by the time Look reads it for the first snapshot.
ProgressSign::ProgressSign(std::string guardedPath)
    : path_(std::move(guardedPath)), last_(Look()) {}

std::string ProgressSign::Look() const {
    struct stat status;
    // Missing or empty gives "", so a guarded file appearing or disappearing also counts as a
    // change.
    if (path_.empty() || StatusAt(path_, &status) != 0) return {};
    // The status change time is included, so a change that keeps size and modification time, such
    // as a stamp's futimens, still shows.
    return std::to_string(status.st_dev) + ' ' + std::to_string(status.st_ino) + ' ' +
           std::to_string(status.st_size) + ' ' + std::to_string(status.st_mtim.tv_sec) + '.' +
           std::to_string(status.st_mtim.tv_nsec) + ' ' +
           std::to_string(status.st_ctim.tv_sec) + '.' + std::to_string(status.st_ctim.tv_nsec);
}

bool ProgressSign::Changed() {
    std::string now = Look();
    if (now == last_) return false;
    // The new look becomes the reference, so each change is reported once.
    last_ = std::move(now);
    return true;
}

int LockExclusively(int descriptor, const std::string& guardedPath) {
    // A holder that kept a lock past one whole wait is taken for stuck: the run does not
    // wait for that file again, so a run with many changes still ends in time.
    static std::mutex stuckMutex;
    // Keyed by device and inode rather than path, so any name for the lock file shares one entry;
    // the set lives for the whole process and the mutex guards it between threads.
    static std::set<std::pair<dev_t, ino_t>> stuck;
    struct stat status;
    const int statusError = StatusOf(descriptor, &status);
    if (statusError != 0) return statusError;
    const std::pair<dev_t, ino_t> file{status.st_dev, status.st_ino};
    bool waited = false;
    {
        const std::lock_guard<std::mutex> lock(stuckMutex);
        waited = stuck.count(file) != 0;
    }
    // A file that timed out before gets a zero wait: one try, then ETIMEDOUT straight away.
    const auto wait = waited ? std::chrono::milliseconds(0) : kLockWait;
    auto deadline = std::chrono::steady_clock::now() + wait;
    ProgressSign progress(guardedPath);
    // Tried often, so that a waiter has its fair turn among others that wait; the guarded
    // file is looked at less often.
    constexpr int kTriesPerLook = 20;
    for (int tries = 1;; ++tries) {
        const int error = TryLockExclusively(descriptor);
        // Any answer but EWOULDBLOCK ends the wait: 0 for the lock, or another errno.
        if (error != EWOULDBLOCK) return error;
        // About every 20 sleeps of 500 µs (at least 10 ms) the guarded file is looked at, and a
        // change restarts the full kLockWait, so a holder that keeps changing it can keep the
        // waiter waiting.
        if (!waited && tries % kTriesPerLook == 0 && progress.Changed()) {
            deadline = std::chrono::steady_clock::now() + wait;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            const std::lock_guard<std::mutex> lock(stuckMutex);
            stuck.insert(file);
            return ETIMEDOUT;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
}

int TryLockExclusively(int descriptor) {
    // The request does not block, so a held lock ends the loop with EWOULDBLOCK; only EINTR is
    // retried.
    while (CurrentSystemCalls().lockFile(descriptor, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EINTR) return errno;
    }
    return 0;
}

int Unlock(int descriptor) {
    return ErrnoUnlessDone(CurrentSystemCalls().lockFile(descriptor, LOCK_UN));
}

int MakeFolders(const std::string& folder, mode_t permissions, std::string* failedFolder) {
    struct stat status;
    // The first path that exists, of whatever kind, ends the recursion; missing folders are then
    // made on the way back out.
    if (StatusAt(folder, &status) == 0) return 0;
    const std::size_t slash = folder.rfind('/');
    // For "a/b/c" with only "a" present: the call for "a/b" finds "a", makes "a/b", then this call
    // makes "a/b/c". Requiring slash > 0 keeps "/x" from recursing into an empty path.
    if (slash != std::string::npos && slash > 0) {
        const int error = MakeFolders(folder.substr(0, slash), permissions, failedFolder);
        if (error != 0) return error;
    }
    // EEXIST is accepted because another process may make the folder between the StatusAt and this
    // call.
    if (CurrentSystemCalls().makeFolder(folder.c_str(), permissions) != 0 && errno != EEXIST) {
        if (failedFolder != nullptr) *failedFolder = folder;
        return errno;
    }
    return 0;
}

int ReadWholeFile(const std::string& path, WholeFile* read, std::size_t spareRoom) {
    int error = EAGAIN;
    // error starts at EAGAIN so the loop runs at least once, and only EAGAIN is tried again, at
    // most kReadAttempts times.
    for (int attempt = 0; attempt < kReadAttempts && error == EAGAIN; ++attempt) {
        error = ReadOnce(path, spareRoom, read);
    }
    return error;
}

int DigestFile(const std::string& path, std::uint64_t* digest, FileIdentity* identity) {
    FileDescriptor file;
    struct stat before;
    int error = OpenRegular(path, &file, &before);
    if (error != 0) return error;
    RunningDigest running;
    std::string piece;
    // ReadFileAt reuses piece's capacity each round, and an empty piece marks the end of the file.
    for (std::uint64_t at = 0;; at += piece.size()) {
        error = ReadFileAt(file.get(), at, kDigestedPiece, &piece);
        if (error != 0) return error;
        if (piece.empty()) break;
        running.Add(piece);
    }
    struct stat after;
    error = StatusOf(file.get(), &after);
    if (error != 0) return error;
    *identity = FileIdentity::Of(after);
    if (FileIdentity::Of(before) != *identity) return EAGAIN;
    *digest = running.Value();
    return 0;
}

int OpenRegularFile(const std::string& path, FileDescriptor* file, FileIdentity* identity) {
    struct stat status;
    const int error = OpenRegular(path, file, &status);
    if (error != 0) return error;
    *identity = FileIdentity::Of(status);
    return 0;
}

int StampFile(int descriptor, const char* name) {
    struct stat status;
    int error = StatusOf(descriptor, &status);
    if (error != 0) return error;
    // The last write's time goes back by a nanosecond, behind the status change that
    // setting it makes: a later write, even within the same tick of a coarse clock, then
    // shows as another time.
    timespec earlier = status.st_mtim;
    if (earlier.tv_nsec > 0) {
        // At a whole second it borrows: 5.000000000 becomes 4.999999999.
        --earlier.tv_nsec;
    } else {
        --earlier.tv_sec;
        earlier.tv_nsec = 999999999;
    }
    // UTIME_OMIT leaves the access time as it is.
    const timespec times[2] = {{0, UTIME_OMIT}, earlier};
    if (futimens(descriptor, times) != 0) return errno;
    // Looked at again so the stamp records the modification time as just set.
    error = StatusOf(descriptor, &status);
    if (error != 0) return error;
    const std::string text = StampText(FileIdentity::Of(status));
    return ErrnoUnlessDone(fsetxattr(descriptor, name, text.data(), text.size(), 0));
}

bool StampStands(int descriptor, const char* name, const FileIdentity& identity) {
    const std::string expected = StampText(identity);
    char text[128];
    // A value longer than 128 bytes makes fgetxattr fail, so such a stamp never stands.
    const ssize_t size = fgetxattr(descriptor, name, text, sizeof text);
    return size >= 0 && std::string_view(text, static_cast<std::size_t>(size)) == expected;
}

int RemoveStamp(int descriptor, const char* name) {
    // ENODATA (no stamp) and ENOTSUP (a file system without such marks) both leave nothing to
    // remove.
    if (fremovexattr(descriptor, name) == 0 || errno == ENODATA || errno == ENOTSUP) return 0;
    return errno;
}

int RegularFileStatus(const std::string& path) {
    struct stat status;
    const int error = StatusAt(path, &status);
    if (error != 0) return error;
    // stat follows links, so a link that leads to a regular file gives 0.
    return S_ISREG(status.st_mode) ? 0 : EISDIR;
}

int RemoveFile(const std::string& path) { return ErrnoUnlessDone(unlink(path.c_str())); }

std::string FileErrorText(int error) {
    if (error == EISDIR) return "not a regular file";
    if (error == EFBIG) {
        // kLargestFileRead >> 20 gives 1024 MB.
        return "larger than the " + std::to_string(kLargestFileRead >> 20) +
               " MB this program reads";
    }
    if (error == kOthersLink) {
        return "a symbolic link that is not followed: another user's, in a shared sticky folder";
    }
    if (error == ETIMEDOUT) {
        // kLockWait of 10000 ms reads as 10 seconds.
        return "another process held its lock for " + std::to_string(kLockWait.count() / 1000) +
               " seconds without changing the file";
    }
    return std::strerror(error);
}

int WriteNewFile(const std::string& path, std::string_view bytes, mode_t permissions) {
    bool opened = false;
    const int error = OpenAndWrite(path, O_EXCL, bytes, permissions, &opened);
    // Since O_EXCL made opened mean created, only a file this call made is removed; a failure of
    // that unlink is ignored in favour of the first error.
    if (error != 0 && opened) unlink(path.c_str());
    return error;
}

int OverwriteFile(const std::string& path, std::string_view bytes, mode_t permissions) {
    bool opened = false;
    // No removal on failure here: the file may have existed before this call.
    return OpenAndWrite(path, O_TRUNC, bytes, permissions, &opened);
}

}  // namespace platform::posix_files
