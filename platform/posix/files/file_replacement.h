#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>

#include <string>
#include <string_view>

#include "platform/posix/files/file_descriptor.h"

namespace platform::posix_files {

// The one name of the temporary that replaces path: beside it, hidden, and unlike any
// name a person would give a file, since a leftover of that name is taken for a dead
// writer's and removed. It fits the file system's name limit whatever the file's name.
std::string TemporaryPathFor(const std::string& path);

// The lock file that guards path: "<path>.lock", cut with a hash as the temporary is when
// that would be too long a name.
std::string LockPathFor(const std::string& path);

// The file that replacing path replaces, into target: the target of a symbolic link, not
// the link, by its one full name. kOthersLink for a link that is not followed.
int ReplacedPath(const std::string& path, std::string* target);

// A new whole file that takes the place of another: written to a temporary file beside
// it, flushed to disk and renamed over it, so the path always holds either the old bytes
// or the new ones, whole, even after a crash.
//
// The temporary is created exclusively and locked while it is written. A writer waits for
// another that is busy with the same file, so writers of one file take turns from the
// claim to the commit; a temporary that nobody holds was left by a writer that died, and
// is removed. So leftovers never pile up and never stand in the way. No wait is longer
// than kLockWait.
//
// An existing file is replaced only when the user may write it, as Windows opens a file
// for writing: not when it has no write permission bit (even for root), nor when the
// user has no write access to it, nor when it is not a regular file. The new file takes
// the old one's permission bits and, as far as this process may, its owner. The other
// names of a file with hard links keep naming the old bytes.
class FileReplacement {
public:
    // Claims the temporary, created with these permission bits (the umask applies) when
    // there is no file yet. A path that is a symbolic link replaces the link's target.
    FileReplacement(const std::string& path, mode_t permissions);
    // A temporary that was not renamed into place is removed.
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // The errno of claiming the temporary, kOthersLink for a link not followed, EACCES for a file
    // the user may not write and EISDIR for one that is not a regular file; 0 when it is ready to
    // be written.
    int error() const { return error_; }
    // The error in words: the error's own, or, when the temporary's name was taken by
    // what cannot be cleared away, that with the temporary's name.
    std::string ErrorText(int error) const;

    // The new file, open for writing.
    int descriptor() const { return file_.get(); }

    // The bytes of the file being replaced, read through the descriptor that was checked
    // when the writer's turn came (never through a link planted at the path since): ENOENT
    // when there was no file, or the errno of opening or reading it.
    int ReadReplaced(std::string* bytes);

    // Writes bytes, flushes them and renames the new file over the path. 0, or the errno
    // of the step that failed; the old file is then left as it was. written, when given,
    // receives the new file's identity.
    int Commit(std::string_view bytes, FileIdentity* written = nullptr);

    // Hands the open new file over after a commit; an empty descriptor before.
    FileDescriptor ReleaseFile();

private:
    int Claim(mode_t permissions);
    int TakeOverExistingFile();

    std::string path_;
    std::string temporaryPath_;
    FileDescriptor file_;
    FileDescriptor replaced_;  // the file being replaced, when there is one to read
    int replacedError_ = ENOENT;
    int error_ = 0;
    bool temporaryInTheWay_ = false;
    bool committed_ = false;
};

}  // namespace platform::posix_files
