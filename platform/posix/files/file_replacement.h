#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <string_view>

#include "platform/posix/files/file_descriptor.h"

namespace platform::posix_files {

// The one name of the temporary that replaces path: beside it, hidden, and unlike any
// name a person would give a file, since a leftover of that name is taken for a dead
// writer's and removed.
std::string TemporaryPathFor(const std::string& path);

// A new whole file that takes the place of another: written to a temporary file beside
// it, flushed to disk and renamed over it, so the path always holds either the old bytes
// or the new ones, whole, even after a crash.
//
// The temporary is created exclusively and locked while it is written. A writer waits for
// another that is busy with the same file, so writers of one file take turns from the
// claim to the commit; a temporary that nobody holds was left by a writer that died, and
// is removed. So leftovers never pile up and never stand in the way.
class FileReplacement {
public:
    // Claims the temporary, created with these permission bits (the umask applies).
    FileReplacement(std::string path, mode_t permissions);
    // A temporary that was not renamed into place is removed.
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // The errno of claiming the temporary; 0 when it is ready to be written.
    int error() const { return error_; }
    // The new file, open for writing.
    int descriptor() const { return file_.get(); }

    // Gives the new file the permission bits of the old one and, as far as this process
    // may, its owner. 0, or the errno of setting the permission bits.
    int TakePermissionsOf(const struct stat& old);

    // Writes bytes, flushes them and renames the new file over the path. 0, or the errno
    // of the step that failed; the old file is then left as it was. written, when given,
    // receives the new file's identity.
    int Commit(std::string_view bytes, FileIdentity* written = nullptr);

    // Hands the open new file over after a commit; an empty descriptor before.
    FileDescriptor ReleaseFile();

private:
    std::string path_;
    std::string temporaryPath_;
    FileDescriptor file_;
    int error_ = 0;
    bool committed_ = false;
};

}  // namespace platform::posix_files
