#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>

namespace platform::posix_files {

// Writes all of bytes, across short writes and interruptions: 0, or the errno that
// stopped it.
int WriteAll(int descriptor, const std::string& bytes);

// A new whole file that takes the place of another: written to a temporary file beside
// it, flushed to disk and renamed over it, so the path always holds either the old bytes
// or the new ones, whole, even after a crash.
//
// The temporary has one fixed name per file, created exclusively and locked while it is
// written. A writer waits for another that is busy with the same file; a temporary that
// nobody holds was left by a writer that died, and is removed. So leftovers never pile up
// and never stand in the way.
class FileReplacement {
public:
    // Claims the temporary, created with these permission bits (the umask applies).
    FileReplacement(std::string path, std::string temporaryPath, mode_t permissions);
    // A temporary that was not renamed into place is removed.
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // The errno of claiming the temporary; 0 when it is ready to be written.
    int error() const { return error_; }
    // The new file, open for writing, for its owner and mode before the commit.
    int descriptor() const { return descriptor_; }

    // Writes bytes, flushes them and renames the new file over the path. 0, or the errno
    // of the step that failed; the old file is then left as it was. written, when given,
    // receives the new file's status.
    int Commit(const std::string& bytes, struct stat* written = nullptr);

    // Hands the open new file to the caller, who closes it; -1 before a commit.
    int ReleaseDescriptor();

private:
    std::string path_;
    std::string temporaryPath_;
    int descriptor_ = -1;
    int error_ = 0;
    bool committed_ = false;
};

}  // namespace platform::posix_files
