#include "platform/posix/registry/hive_store.h"

#include <malloc.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <list>
#include <utility>

#include "platform/posix/files/file_digest.h"
#include "platform/posix/files/file_io.h"
#include "platform/posix/files/file_lock.h"
#include "platform/posix/files/file_replacement.h"
#include "platform/posix/status/system_status.h"

namespace platform::posix_registry {
namespace {

using posix_files::FileIdentity;

constexpr std::size_t kCachedHives = 8;
// Room kept after a hive's text for the keys and values a run adds, so that they go in
// place: a change that outgrows it is kept aside and the file read back.
constexpr std::size_t kChangeRoom = 64 * 1024;

std::list<CachedHive> cache;  // most recently used first
std::atomic<std::uint64_t> parseCount{0};

void Report(CachedHive& entry, const std::string& message) {
    if (entry.lastReport == message) return;
    entry.lastReport = message;
    posix_status::Diagnose("registry hive " + entry.path + ": " + message);
}

// A registry call tells a denied access from every other failure of its files.
RegistryStatus StatusForErrno(int error) {
    const RegistryStatus status = posix_status::SystemErrorForErrno(error);
    return status == kRegistryAccessDenied ? status : posix_status::kRegistryIoFailed;
}

RegistryStatus Failure(CachedHive& entry, const std::string& what, int error) {
    Report(entry, what + ": " + posix_files::FileErrorText(error));
    return StatusForErrno(error);
}

std::string FolderOf(const std::string& hivePath) {
    return hivePath.substr(0, hivePath.rfind('/'));
}

RegistryStatus EnsureFolder(const std::string& folder) {
    std::string failed;
    // Private: the hives hold the reader's identifier.
    const int error = posix_files::MakeFolders(folder, 0700, &failed);
    if (error == 0) return kRegistrySuccess;
    posix_status::Diagnose("registry folder " + failed +
                           " cannot be made: " + std::strerror(error));
    return StatusForErrno(error);
}

// A missing folder or file is an empty registry.
void LoadMissingFile(CachedHive& entry) {
    if (entry.current && !entry.fileExists && entry.text) return;
    entry.Invalidate();
    entry.text = std::make_unique<hive::HiveText>(entry.rootName);
    entry.fileExists = false;
    entry.current = true;
}

void ReportUnreadable(CachedHive& entry, const std::string& error) {
    Report(entry,
           "is not a registry file this program can read (" + error + "); it is left as it is");
}

// Starts a new reading of the hive from the file, open as file.
void TakeFile(CachedHive& entry, posix_files::FileDescriptor file, const FileIdentity& identity) {
    entry.Invalidate();
    entry.pinned = std::move(file);
    entry.identity = identity;
    entry.fileExists = true;
    entry.current = true;
    ++parseCount;
}

void ReadFile(CachedHive& entry, posix_files::WholeFile& read) {
    TakeFile(entry, std::move(read.file), read.identity);
    auto text = std::make_unique<hive::HiveText>(entry.rootName);
    // Read within the tick of its last change: only its bytes will tell if it changes.
    if (!read.identity.settled) entry.digest = posix_files::DigestOf(read.bytes);
    std::string error;
    if (text->Read(std::move(read.bytes), &error)) {
        entry.text = std::move(text);
        entry.lastReport.clear();
    } else {
        ReportUnreadable(entry, error);
    }
}

RegistryStatus ReadWhole(CachedHive& entry) {
    posix_files::WholeFile read;
    const int error = posix_files::ReadWholeFile(entry.path, &read, kChangeRoom);
    // Replaced between the stat and the open: look again.
    if (error == ENOENT) return LoadHive(entry);
    if (error != 0) return Failure(entry, "cannot be read", error);
    ReadFile(entry, read);
    return entry.text ? kRegistrySuccess : posix_status::kRegistryCorrupt;
}

// A file the store vouches for is read where the calls look; any other is read whole.
RegistryStatus OpenFile(CachedHive& entry) {
    posix_files::FileDescriptor file;
    posix_files::FileIdentity identity;
    const int error = posix_files::OpenRegularFile(entry.path, &file, &identity);
    if (error == ENOENT) return LoadHive(entry);
    if (error != 0) return Failure(entry, "cannot be read", error);
    if (!posix_files::StampStands(file.get(), kKeyOrderStamp, identity)) return ReadWhole(entry);
    TakeFile(entry, std::move(file), identity);
    const int descriptor = entry.pinned.get();
    auto text = std::make_unique<hive::HiveText>(entry.rootName);
    std::string textError;
    const bool read = text->ReadPages(
        static_cast<std::size_t>(identity.size),
        [descriptor](std::size_t offset, std::size_t size, std::string* bytes) {
            return posix_files::ReadFileAt(descriptor, offset, size, bytes) == 0 &&
                   bytes->size() == size;
        },
        &textError);
    if (!read && text->notRead()) return NotRead(entry, textError);
    if (!read) {
        ReportUnreadable(entry, textError);
        return posix_status::kRegistryCorrupt;
    }
    entry.text = std::move(text);
    entry.lastReport.clear();
    return kRegistrySuccess;
}

// The file may have been written again within the tick it was read in, keeping its
// identity: the digest of its bytes tells, and only a file that changed is read anew, so
// that what the hive answered holds until the file changes.
RegistryStatus ReadAgain(CachedHive& entry) {
    std::uint64_t digest = 0;
    FileIdentity identity;
    const int error = posix_files::DigestFile(entry.path, &digest, &identity);
    if (error == ENOENT) return LoadHive(entry);
    if (error != 0 && error != EAGAIN) return Failure(entry, "cannot be read", error);
    if (error == EAGAIN || identity != entry.identity || digest != entry.digest) {
        return OpenFile(entry);
    }
    entry.identity = identity;
    return entry.text ? kRegistrySuccess : posix_status::kRegistryCorrupt;
}

// Writes the hive held in entry as a new file and puts it in place of the old one, at
// target: where the hive's path leads. A change kept aside from the text in memory is read
// back from the new file, once the old text is gone.
RegistryStatus Store(CachedHive& entry, const std::string& target) {
    posix_files::FileReplacement replacement(target, 0600);
    if (replacement.error() != 0) {
        Report(entry, "cannot be written: " + replacement.ErrorText(replacement.error()));
        return StatusForErrno(replacement.error());
    }
    const hive::HiveText::Pieces pieces = entry.text->pieces();
    int error = 0;
    for (const std::string_view piece : {pieces.before, pieces.changed, pieces.after}) {
        if (error == 0) error = posix_files::WriteAll(replacement.descriptor(), piece);
    }
    // Without the stamp the next reader only checks the order itself.
    if (error == 0) posix_files::StampFile(replacement.descriptor(), kKeyOrderStamp);
    FileIdentity written;
    if (error == 0) error = replacement.Commit({}, &written);
    if (error != 0) return Failure(entry, "cannot be written; the previous file is kept", error);
    entry.lastReport.clear();
    if (entry.text->changeKeptAside()) {
        entry.Invalidate();
        // The allocator would keep the old text's pages for later, and the new text, a
        // little larger, would not fit them: they go back to the system first.
        malloc_trim(0);
        // Written: a failure to read it back only leaves the next call to read it.
        if (LoadHive(entry) == kRegistrySuccess && entry.identity == written) {
            entry.text->MarkReadWhole();
        }
        return kRegistrySuccess;
    }
    // Kept only while no write in place can pass for it.
    if (!written.settled) {
        entry.Invalidate();
        return kRegistrySuccess;
    }
    entry.pinned = replacement.ReleaseFile();
    entry.identity = written;
    entry.fileExists = true;
    entry.current = true;
    return kRegistrySuccess;
}

}  // namespace

void CachedHive::Invalidate() {
    current = false;
    text.reset();
    pinned = posix_files::FileDescriptor();
}

CachedHive& CachedHiveAt(const std::string& path, const char* rootName) {
    for (auto it = cache.begin(); it != cache.end(); ++it) {
        if (it->path == path) {
            cache.splice(cache.begin(), cache, it);
            return cache.front();
        }
    }
    if (cache.size() >= kCachedHives) cache.pop_back();
    cache.emplace_front();
    cache.front().path = path;
    cache.front().rootName = rootName;
    return cache.front();
}

RegistryStatus LoadHive(CachedHive& entry) {
    struct stat status;
    const int error = posix_files::StatusAt(entry.path, &status);
    if (error != 0) {
        if (error != ENOENT) return Failure(entry, "cannot be looked at", error);
        LoadMissingFile(entry);
        return kRegistrySuccess;
    }
    // A change of mode leaves the identity as it was, so it is read at every look.
    entry.readOnly = (status.st_mode & 0222) == 0;
    if (!(entry.current && entry.fileExists && entry.identity == FileIdentity::Of(status))) {
        return OpenFile(entry);
    }
    if (!entry.identity.settled) return ReadAgain(entry);
    return entry.text ? kRegistrySuccess : posix_status::kRegistryCorrupt;
}

RegistryStatus Unreadable(CachedHive& entry, const std::string& error) {
    ReportUnreadable(entry, error);
    entry.text.reset();
    return posix_status::kRegistryCorrupt;
}

RegistryStatus NotRead(CachedHive& entry, const std::string& error) {
    Report(entry, "cannot be read: " + error);
    entry.Invalidate();
    return posix_status::kRegistryIoFailed;
}

RegistryStatus ChangeHive(CachedHive& entry, const HiveChange& change) {
    RegistryStatus status = EnsureFolder(FolderOf(entry.path));
    if (status != kRegistrySuccess) return status;
    // A hive kept elsewhere through a symbolic link is changed, and locked, where it is.
    std::string target;
    const int pathError = posix_files::ReplacedPath(entry.path, &target);
    if (pathError != 0) return Failure(entry, "cannot be written", pathError);
    const posix_files::FileLock lock(posix_files::LockPathFor(target), target);
    if (lock.error() != 0) return Failure(entry, "cannot be locked", lock.error());
    status = LoadHive(entry);
    if (status != kRegistrySuccess) return status;
    // A hive without write permission is one the user may not change, as a key may be
    // on Windows; the permission bits decide, so it holds for root too.
    if (entry.fileExists && entry.readOnly) {
        Report(entry, "is read-only; it is left as it is");
        return kRegistryAccessDenied;
    }
    // A change is made to the whole text, with room for it.
    const bool answeredOnLayout = entry.text->answeredOnLayout();
    if (entry.text->paged()) {
        status = ReadWhole(entry);
        if (status != kRegistrySuccess) return status;
    }
    std::string error;
    if (!entry.text->ReadAll(&error)) return Unreadable(entry, error);
    // The caller decided this change from answers that took the file for one in the
    // store's layout, which, read whole, it is not (edited by hand, or in place under a
    // stamp that still stands): those answers may have missed keys, so the change is
    // refused. The calls from now on see the whole reading, and so will the next run.
    const bool misread = answeredOnLayout && entry.text->rewritten();
    entry.text->ForgetAnswers();
    if (misread) {
        if (entry.pinned.valid()) posix_files::RemoveStamp(entry.pinned.get(), kKeyOrderStamp);
        Report(entry,
               "was changed in a way its first reading missed; this change is not made, the "
               "file is read whole from now on");
        return posix_status::kRegistryIoFailed;
    }
    bool changed = false;
    status = change(*entry.text, &changed);
    if (status != kRegistrySuccess || !changed) return status;
    status = Store(entry, target);
    // The hive in memory no longer matches the file.
    if (status != kRegistrySuccess) entry.Invalidate();
    return status;
}

std::uint64_t ParseCount() { return parseCount.load(); }

}  // namespace platform::posix_registry
