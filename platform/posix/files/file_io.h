#pragma once

// The stand-in's file layer: every open, read, write, flush, rename, lock and folder
// creation of the stand-in goes through here and through the replaceable system calls
// beneath (system_calls.h). Beside it: the owned descriptor and the file identity
// (file_descriptor.h), the lock file (file_lock.h), the whole-file replacement
// (file_replacement.h), and the folders and files the program's own headers ask for.
// Each operation answers 0, or the errno of the step that failed.

#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/posix/files/file_descriptor.h"

namespace platform::posix_files {

int OpenFile(const std::string& path, int flags, mode_t permissions, FileDescriptor* file);

// Reads from the descriptor's position to the end of the file, across interruptions; EFBIG
// once *bytes would hold more than kLargestFileRead.
int ReadAll(int descriptor, std::string* bytes);

// Reads size bytes from offset into *bytes without moving the descriptor's position,
// across interruptions: fewer only where the file ends. The capacity *bytes has is kept.
int ReadFileAt(int descriptor, std::uint64_t offset, std::size_t size, std::string* bytes);

// Writes all of bytes, across short writes and interruptions.
int WriteAll(int descriptor, std::string_view bytes);

// The file's status (fstat) and what path leads to (stat).
int StatusOf(int descriptor, struct stat* status);
int StatusAt(const std::string& path, struct stat* status);

int SyncFile(int descriptor);
int RenameFile(const std::string& from, const std::string& to);

// How long a run waits for a lock whose holder shows no progress before it gives up: far
// longer than any run holds one, so only a stuck or stopped holder makes it give up.
constexpr std::chrono::milliseconds kLockWait{10000};

// A holder's progress, as a waiter sees it: the file the lock guards changes (another
// file, size or time, made or removed). Holders each doing their work on a slow disk keep
// changing it; a stopped one does not.
class ProgressSign {
public:
    explicit ProgressSign(std::string guardedPath);
    // Whether the file changed since the last look.
    bool Changed();

private:
    std::string Look() const;

    std::string path_;
    std::string last_;
};

// Waits for the exclusive lock of the open file (flock), across interruptions, for as
// long as the file at guardedPath shows progress and at most kLockWait without any:
// ETIMEDOUT when another process held it all that time. A file whose wait gave up once is
// not waited for again by this process.
int LockExclusively(int descriptor, const std::string& guardedPath);
// The same without waiting: EWOULDBLOCK while another holds it.
int TryLockExclusively(int descriptor);
int Unlock(int descriptor);

// Makes the folder and every missing folder above it, with these permission bits. On
// failure, failedFolder (when given) receives the folder that could not be made.
int MakeFolders(const std::string& folder, mode_t permissions, std::string* failedFolder = nullptr);

// The largest file read whole: one larger is refused (EFBIG) before any room is taken for
// it, so a huge or sparse file is a file that cannot be read, never the end of the run.
constexpr std::uint64_t kLargestFileRead = std::uint64_t{1} << 30;

// A regular file read whole, with the identity of the bytes read (not of a later state)
// and the file still open.
struct WholeFile {
    std::string bytes;
    FileIdentity identity;
    FileDescriptor file;
};

// ENOENT or ENOTDIR when there is no such file, EISDIR for anything but a regular file
// (never opened in a way that could wait for a writer or a device), EAGAIN when it kept
// changing while it was read, EFBIG when it is larger than kLargestFileRead (ENOMEM when
// there is no room for it). The bytes have room for spareRoom more, so that a small
// change to them needs no second buffer.
int ReadWholeFile(const std::string& path, WholeFile* read, std::size_t spareRoom = 0);

// The digest (file_digest.h) of the file at path, read a piece at a time so that a large
// file costs no copy, and the identity of the bytes read. Errors as ReadWholeFile's.
int DigestFile(const std::string& path, std::uint64_t* digest, FileIdentity* identity);

// Opens a regular file to read, as ReadWholeFile does, with its identity, reading nothing.
int OpenRegularFile(const std::string& path, FileDescriptor* file, FileIdentity* identity);

// A stamp: a named mark on a file (an extended attribute) that stands only while the file
// is the one stamped, of the size and modification time it had then. A writer that
// vouches for what it wrote stamps the new file before it commits it; a reader believes
// the stamp only while it stands, so a file edited since, or copied, is not taken for
// what was vouched for. Where the file system keeps no such marks, no stamp stands.
// Stamping sets the file's modification time a nanosecond back, behind the file system's
// clock: a write in place within the same tick of a coarse clock would otherwise keep
// every figure stamped.
int StampFile(int descriptor, const char* name);
bool StampStands(int descriptor, const char* name, const FileIdentity& identity);
// Takes a stamp off, for a file found not to be what it vouched for; 0 when there is none.
int RemoveStamp(int descriptor, const char* name);

// 0 when path (or where its links lead) is a regular file, EISDIR when it is anything
// else, else the errno of looking at it. Looking never opens it.
int RegularFileStatus(const std::string& path);

// Removes the name; 0, or the errno.
int RemoveFile(const std::string& path);

// What a path that is another user's symbolic link in a sticky folder anyone may write
// gives: not followed, as the kernel's protected_symlinks rule has it for open().
constexpr int kOthersLink = ENOLINK;

// The errno of a file operation in words, with this layer's own meanings of EISDIR,
// ETIMEDOUT and kOthersLink.
std::string FileErrorText(int error);

// Creates the file, never over an existing one (EEXIST), and writes bytes to it; a file
// that could not be written whole is removed.
int WriteNewFile(const std::string& path, std::string_view bytes, mode_t permissions);

// Creates the file, or empties an existing one, and writes bytes to it.
int OverwriteFile(const std::string& path, std::string_view bytes, mode_t permissions);

}  // namespace platform::posix_files
