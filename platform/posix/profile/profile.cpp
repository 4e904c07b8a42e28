#include "platform/profile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/posix/files/file_io.h"
#include "platform/posix/files/file_replacement.h"
#include "platform/posix/profile/ini_document.h"
#include "platform/posix/profile/ini_edit.h"
#include "platform/posix/profile/profile_answers.h"
#include "platform/posix/profile/profile_file.h"
#include "platform/posix/status/system_status.h"

// The files behind the private-profile calls: the parse kept while a file is unchanged,
// the replacement of a file that a write changes, one writer at a time.

namespace platform {
namespace {

using posix_profile::IniDocument;

using posix_files::FileIdentity;
using posix_status::SystemError;

struct CachedParse {
    std::string path;
    FileIdentity identity;
    std::shared_ptr<const IniDocument> document;
};

constexpr std::size_t kCachedFiles = 4;
std::mutex cacheMutex;
std::vector<CachedParse> cache;  // most recently used first

std::vector<CachedParse>::iterator FindParse(const std::string& path) {
    return std::find_if(cache.begin(), cache.end(),
                        [&](const CachedParse& parse) { return parse.path == path; });
}

void ForgetParse(const std::string& path) {
    const std::lock_guard<std::mutex> lock(cacheMutex);
    const auto found = FindParse(path);
    if (found != cache.end()) cache.erase(found);
}

// The parse kept for the file, while the file is still the one that was parsed.
std::shared_ptr<const IniDocument> KeptParse(const std::string& path, const struct stat& status) {
    const std::lock_guard<std::mutex> lock(cacheMutex);
    const auto found = FindParse(path);
    if (found == cache.end()) return nullptr;
    if (!found->identity.settled || found->identity != FileIdentity::Of(status)) {
        cache.erase(found);
        return nullptr;
    }
    std::rotate(cache.begin(), found, found + 1);
    return cache.front().document;
}

void KeepParse(const std::string& path, const FileIdentity& identity,
               std::shared_ptr<const IniDocument> document) {
    const std::lock_guard<std::mutex> lock(cacheMutex);
    const auto found = FindParse(path);
    if (found != cache.end()) cache.erase(found);
    cache.insert(cache.begin(), CachedParse{path, identity, std::move(document)});
    if (cache.size() > kCachedFiles) cache.pop_back();
}

std::shared_ptr<const IniDocument> Parse(std::string_view bytes) {
    return std::make_shared<const IniDocument>(posix_profile::ParseIniDocument(bytes));
}

std::shared_ptr<const IniDocument> EmptyDocument() {
    static const std::shared_ptr<const IniDocument> empty = Parse({});
    return empty;
}

// Says once per file why it reads as empty, when it exists but cannot be read.
void ReportUnreadable(const std::string& path, int error) {
    static std::mutex reportedMutex;
    static std::set<std::string> reported;
    {
        const std::lock_guard<std::mutex> lock(reportedMutex);
        if (!reported.insert(path).second) return;
    }
    posix_status::Diagnose("file " + path + " cannot be read (" +
                           posix_files::FileErrorText(error) + "); it reads as empty");
}

// Says why a write leaves the file as it was.
SystemError ReportUnwritable(const std::string& path, int error) {
    posix_status::Diagnose("file " + path +
                           " cannot be written: " + posix_files::FileErrorText(error));
    return posix_status::SystemErrorForErrno(error);
}

// A missing or unreadable file reads as empty.
std::shared_ptr<const IniDocument> LoadForReading(const char* path) {
    if (path == nullptr) return EmptyDocument();
    struct stat status;
    if (posix_files::StatusAt(path, &status) != 0) return EmptyDocument();
    if (std::shared_ptr<const IniDocument> kept = KeptParse(path, status)) return kept;
    posix_files::WholeFile read;
    const int error = posix_files::ReadWholeFile(path, &read);
    if (error != 0) {
        if (error != ENOENT && error != ENOTDIR) ReportUnreadable(path, error);
        return EmptyDocument();
    }
    std::shared_ptr<const IniDocument> document = Parse(read.bytes);
    KeepParse(path, read.identity, document);
    return document;
}

// What a write does to the file as it is now.
struct Change {
    bool needed = false;  // false when the file would read the same
    bool existed = false;
    std::string newBytes;
};

// bytes: the file as read, or the errno of reading it.
SystemError PrepareChangeOf(const std::string& target, const std::string& bytes, int error,
                            const char* section, const char* key, const char* value,
                            Change* change) {
    change->existed = error == 0;
    if (error != 0 && error != ENOENT && error != ENOTDIR) return ReportUnwritable(target, error);
    const std::shared_ptr<const IniDocument> document =
        change->existed ? Parse(bytes) : EmptyDocument();
    const SystemError status =
        posix_profile::EditedBytes(*document, section, key, value, &change->newBytes);
    if (status != posix_status::kSuccess) return status;
    change->needed = change->existed ? change->newBytes != bytes : !change->newBytes.empty();
    return posix_status::kSuccess;
}

SystemError PrepareChange(const std::string& target, const char* section, const char* key,
                          const char* value, Change* change) {
    posix_files::WholeFile read;
    const int error = posix_files::ReadWholeFile(target, &read);
    return PrepareChangeOf(target, read.bytes, error, section, key, value, change);
}

}  // namespace

std::uint32_t ReadProfileString(const char* section, const char* key, const char* defaultText,
                                char* buffer, std::uint32_t bufferSize, const char* path) {
    if (buffer == nullptr || bufferSize == 0) return 0;
    return posix_profile::AnswerRead(*LoadForReading(path), section, key, defaultText, buffer,
                                     bufferSize);
}

bool WriteProfileEntry(const char* section, const char* key, const char* value, const char* path) {
    return posix_profile::WriteEntry(section, key, value, path) == posix_status::kSuccess;
}

namespace posix_profile {

SystemError WriteEntry(const char* section, const char* key, const char* value, const char* path) {
    if (path == nullptr || *path == '\0') return posix_status::kInvalidParameter;
    SystemError status = posix_profile::CheckEntryTexts(section, key, value);
    if (status != posix_status::kSuccess) return status;
    std::string target;
    const int error = posix_files::ReplacedPath(path, &target);
    if (error != 0) return ReportUnwritable(path, error);
    Change change;
    status = PrepareChange(target, section, key, value, &change);
    if (status != posix_status::kSuccess || !change.needed) return status;

    // Writers of one file take turns from here on, so the change is made again to the file
    // as the writer before left it.
    posix_files::FileReplacement replacement(target, 0666);
    if (replacement.error() != 0) {
        posix_status::Diagnose("file " + target +
                               " cannot be written: " + replacement.ErrorText(replacement.error()));
        return posix_status::SystemErrorForErrno(replacement.error());
    }
    // Read again through what the replacement opened and checked, never through the path,
    // where a link may have been planted since.
    std::string bytes;
    const int readError = replacement.ReadReplaced(&bytes);
    status = PrepareChangeOf(target, bytes, readError, section, key, value, &change);
    if (status != posix_status::kSuccess || !change.needed) return status;
    const int commitError = replacement.Commit(change.newBytes);
    ForgetParse(path);
    return commitError == 0 ? posix_status::kSuccess : ReportUnwritable(target, commitError);
}

}  // namespace posix_profile

}  // namespace platform
