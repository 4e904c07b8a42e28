#include "platform/registry.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "common/ascii_text.h"
#include "platform/posix/files/file_io.h"
#include "platform/posix/files/file_lock.h"
#include "platform/posix/files/file_replacement.h"
#include "platform/posix/files/home_folder.h"
#include "platform/posix/registry/hive_file.h"
#include "platform/posix/status/system_status.h"
#include "platform/text_conversion.h"

// A hive store: one REGEDIT4 file per root key. Reads see the latest file; each change
// locks the hive, re-reads it, and replaces it whole with a new file.

namespace platform {

enum class RootId { kCurrentUser, kClassesRoot };

struct RegistryKeyObject {
    RootId root;
    bool isRoot;           // the two root pseudo-handles, which are never freed
    std::string hivePath;  // fixed when the key is opened; roots resolve it at each call
    std::string path;      // below the root
    std::string lowerPath;
    std::uint32_t access;
};

namespace {

using posix_files::FileIdentity;
using posix_status::kBadPathname;
using posix_status::kInvalidHandle;
using posix_status::kInvalidParameter;
using posix_status::kKeyDeleted;
using posix_status::kNoAccess;
using posix_status::kRegistryCorrupt;
using posix_status::kRegistryIoFailed;

constexpr std::uint32_t kKeyQueryValue = 0x0001;
constexpr std::uint32_t kKeyWrite = 0x20006;
constexpr std::uint32_t kMaximumAllowed = 0x02000000;
constexpr std::uint32_t kGenericAll = 0x10000000;
constexpr std::uint32_t kGenericExecute = 0x20000000;
constexpr std::uint32_t kGenericWrite = 0x40000000;
constexpr std::uint32_t kGenericRead = 0x80000000;
constexpr std::size_t kMaxValueName = 16383;
// Measured on Windows: a key name of 256 characters is created, one of 257 is refused
// (the documented limit is 255).
constexpr std::size_t kMaxKeyName = 256;
constexpr std::size_t kCachedHives = 8;

RegistryKeyObject currentUserRoot{RootId::kCurrentUser, true, {}, {}, {}, kKeyAllAccess};
RegistryKeyObject classesRoot{RootId::kClassesRoot, true, {}, {}, {}, kKeyAllAccess};

const char* RootName(RootId root) {
    return root == RootId::kCurrentUser ? "HKEY_CURRENT_USER" : "HKEY_CLASSES_ROOT";
}

// The last parse of one hive file. The parsed file stays open so that its inode cannot
// be reused by a newer file, which would otherwise be able to pass for it.
struct CachedHive {
    std::string path;
    RootId root = RootId::kCurrentUser;
    bool current = false;  // hive (or failure) matches the file as identity says
    bool fileExists = false;
    bool readOnly = false;  // the file has no write permission; taken at every look
    FileIdentity identity;
    posix_files::FileDescriptor pinned;
    std::unique_ptr<hive::Hive> hive;  // null when the file could not be parsed
    std::string lastReport;

    void Invalidate() {
        current = false;
        hive.reset();
        pinned = posix_files::FileDescriptor();
    }
};

std::mutex storeMutex;
std::list<CachedHive> cache;  // most recently used first
std::unordered_set<RegistryKeyObject*> openHandles;

void Report(CachedHive& entry, const std::string& message) {
    if (entry.lastReport == message) return;
    entry.lastReport = message;
    posix_status::Diagnose("registry hive " + entry.path + ": " + message);
}

// A registry call tells a denied access from every other failure of its files.
RegistryStatus StatusForErrno(int error) {
    const RegistryStatus status = posix_status::SystemErrorForErrno(error);
    return status == kRegistryAccessDenied ? status : kRegistryIoFailed;
}

RegistryStatus Failure(CachedHive& entry, const std::string& what, int error) {
    Report(entry, what + ": " + std::strerror(error));
    return StatusForErrno(error);
}

bool RegistryFolder(std::string* folder) {
    const char* configured = std::getenv("WEBBOOK_REGISTRY_DIR");
    if (configured != nullptr && *configured != '\0') {
        *folder = configured;
    } else {
        const char* dataHome = std::getenv("XDG_DATA_HOME");
        if (dataHome != nullptr && dataHome[0] == '/') {
            *folder = dataHome;
        } else {
            if (!posix_folders::HomeFolder(folder)) {
                posix_status::Diagnose(
                    "registry: neither WEBBOOK_REGISTRY_DIR nor a home folder is known");
                return false;
            }
            *folder += "/.local/share";
        }
        *folder += "/webbook-autorun/registry";
    }
    // Keys opened now must keep naming this folder when the working folder changes.
    return posix_folders::AbsoluteFolder(folder);
}

std::string FolderOf(const std::string& hivePath) {
    return hivePath.substr(0, hivePath.rfind('/'));
}

CachedHive& EntryFor(const std::string& path, RootId root) {
    for (auto it = cache.begin(); it != cache.end(); ++it) {
        if (it->path == path) {
            cache.splice(cache.begin(), cache, it);
            return cache.front();
        }
    }
    if (cache.size() >= kCachedHives) cache.pop_back();
    cache.emplace_front();
    cache.front().path = path;
    cache.front().root = root;
    return cache.front();
}

// Brings entry up to the file on disk: a stat when the file is unchanged, a parse when not.
RegistryStatus Load(CachedHive& entry) {
    struct stat status;
    if (stat(entry.path.c_str(), &status) != 0) {
        if (errno != ENOENT) return Failure(entry, "cannot be looked at", errno);
        // A missing folder or file is an empty registry.
        if (!entry.current || entry.fileExists || !entry.hive) {
            entry.Invalidate();
            entry.hive = std::make_unique<hive::Hive>(RootName(entry.root));
            entry.fileExists = false;
            entry.current = true;
        }
        return kRegistrySuccess;
    }
    // A change of mode leaves the identity as it was, so it is read at every look.
    entry.readOnly = (status.st_mode & 0222) == 0;
    if (!(entry.current && entry.fileExists && entry.identity == FileIdentity::Of(status))) {
        posix_files::WholeFile read;
        const int error = posix_files::ReadWholeFile(entry.path, &read);
        // Replaced between the stat and the open: look again.
        if (error == ENOENT) return Load(entry);
        if (error != 0) return Failure(entry, "cannot be read", error);
        entry.Invalidate();
        entry.pinned = std::move(read.file);
        entry.identity = read.identity;
        entry.fileExists = true;
        entry.current = true;
        auto parsed = std::make_unique<hive::Hive>(RootName(entry.root));
        const hive::ParseResult result = hive::ParseHive(read.bytes, parsed.get());
        if (result.ok) {
            entry.hive = std::move(parsed);
            entry.lastReport.clear();
        } else {
            Report(entry, "is not a registry file this program can read (" + result.error +
                              "); it is left as it is");
        }
    }
    return entry.hive ? kRegistrySuccess : kRegistryCorrupt;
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

// Writes the hive held in entry as a new file and puts it in place of the old one.
RegistryStatus Store(CachedHive& entry) {
    const std::string text = hive::WriteHive(*entry.hive);
    posix_files::FileReplacement replacement(entry.path, 0600);
    if (replacement.error() != 0) return Failure(entry, "cannot be written", replacement.error());
    FileIdentity written;
    const int error = replacement.Commit(text, &written);
    if (error != 0) return Failure(entry, "cannot be written; the previous file is kept", error);
    entry.pinned = replacement.ReleaseFile();
    entry.identity = written;
    entry.fileExists = true;
    entry.current = true;
    entry.lastReport.clear();
    return kRegistrySuccess;
}

// change(hive, &changed) edits the latest hive under the lock; the file is replaced only
// when it reports a change and succeeds.
template <typename Change>
RegistryStatus Modify(CachedHive& entry, Change change) {
    RegistryStatus status = EnsureFolder(FolderOf(entry.path));
    if (status != kRegistrySuccess) return status;
    const posix_files::FileLock lock(entry.path + ".lock");
    if (lock.error() != 0) return Failure(entry, "cannot be locked", lock.error());
    status = Load(entry);
    if (status != kRegistrySuccess) return status;
    // A hive without write permission is one the user may not change, as a key may be
    // on Windows; the permission bits decide, so it holds for root too.
    if (entry.fileExists && entry.readOnly) {
        Report(entry, "is read-only; it is left as it is");
        return kRegistryAccessDenied;
    }
    bool changed = false;
    status = change(*entry.hive, &changed);
    if (status != kRegistrySuccess || !changed) return status;
    status = Store(entry);
    // The hive in memory no longer matches the file.
    if (status != kRegistrySuccess) entry.Invalidate();
    return status;
}

bool IsHandle(RegistryKeyHandle key) {
    return key == &currentUserRoot || key == &classesRoot || openHandles.count(key) != 0;
}

// Where a handle's key lives; roots look up the folder afresh.
bool HivePathOf(RegistryKeyHandle key, std::string* path) {
    if (!key->isRoot) {
        *path = key->hivePath;
        return true;
    }
    std::string folder;
    if (!RegistryFolder(&folder)) return false;
    *path = folder + '/' + RootName(key->root) + ".reg";
    return true;
}

// The hive of key, brought up to date, and the key itself in it.
RegistryStatus LoadKey(RegistryKeyHandle key, CachedHive** entry, hive::Key** found) {
    std::string path;
    if (!HivePathOf(key, &path)) return kRegistryIoFailed;
    *entry = &EntryFor(path, key->root);
    const RegistryStatus status = Load(**entry);
    if (status != kRegistrySuccess) return status;
    *found = (*entry)->hive->Find(key->lowerPath);
    return *found != nullptr ? kRegistrySuccess : kKeyDeleted;
}

// Windows counts a key name in UTF-16 units; a name that is not valid UTF-8 counts a
// unit per byte, as each bad byte would become one replacement character.
std::size_t KeyNameLength(const std::string& name) {
    std::u16string wide;
    return AnsiToWide(name.c_str(), &wide) ? wide.size() : name.size();
}

// Says once per key why its name is refused; a program asks for the same key often.
RegistryStatus RefuseKeyName(const char* subkey, const char* reason) {
    static std::string lastRefused;
    if (lastRefused != subkey) {
        lastRefused = subkey;
        std::string shown(subkey);
        for (char& character : shown) {
            if (static_cast<unsigned char>(character) < 0x20) character = '?';
        }
        posix_status::Diagnose("registry key " + shown + ": " + reason);
    }
    return kInvalidParameter;
}

RegistryStatus SubkeyLevels(const char* subkey, bool creating, std::vector<std::string>* levels) {
    if (subkey == nullptr) return kRegistrySuccess;
    if (subkey[0] == '\\') return kBadPathname;
    // A key header in the file has no escapes for line breaks.
    if (creating && std::strpbrk(subkey, "\r\n") != nullptr) {
        return RefuseKeyName(subkey, "a key name holds a line break");
    }
    *levels = hive::SplitKeyPath(subkey);
    for (const std::string& level : *levels) {
        if (KeyNameLength(level) > kMaxKeyName) {
            return RefuseKeyName(subkey, "a key name is longer than 256 characters");
        }
    }
    return kRegistrySuccess;
}

hive::Key* Descend(hive::Key* key, const std::vector<std::string>& levels) {
    for (const std::string& level : levels) {
        const auto child = key->children.find(LowerAsciiLetters(level));
        if (child == key->children.end()) return nullptr;
        key = child->second.get();
    }
    return key;
}

RegistryKeyHandle NewHandle(RegistryKeyHandle parent, const std::string& hivePath,
                            const hive::Key& key, std::uint32_t access) {
    auto* handle = new RegistryKeyObject{
        parent->root, false, hivePath, key.path, LowerAsciiLetters(key.path), access};
    openHandles.insert(handle);
    return handle;
}

std::uint32_t GrantedAccess(std::uint32_t access) {
    if (access & kGenericRead) access |= kKeyRead;
    if (access & kGenericWrite) access |= kKeyWrite;
    if (access & kGenericExecute) access |= kKeyRead;
    if (access & (kGenericAll | kMaximumAllowed)) access |= kKeyAllAccess;
    return access;
}

std::string ValueName(const char* name) { return name != nullptr ? name : ""; }

}  // namespace

RegistryKeyHandle CurrentUserRoot() { return &currentUserRoot; }

RegistryKeyHandle ClassesRoot() { return &classesRoot; }

RegistryStatus OpenRegistryKey(RegistryKeyHandle parent, const char* subkey, std::uint32_t access,
                               RegistryKeyHandle* result) {
    const std::lock_guard<std::mutex> guard(storeMutex);
    if (!IsHandle(parent)) return kInvalidHandle;
    if (result == nullptr) return kInvalidParameter;
    std::vector<std::string> levels;
    RegistryStatus status = SubkeyLevels(subkey, false, &levels);
    if (status != kRegistrySuccess) return status;
    // As Windows does, a root opened again is the root itself.
    if (parent->isRoot && levels.empty()) {
        *result = parent;
        return kRegistrySuccess;
    }
    CachedHive* entry = nullptr;
    hive::Key* key = nullptr;
    status = LoadKey(parent, &entry, &key);
    if (status != kRegistrySuccess) return status;
    key = Descend(key, levels);
    if (key == nullptr) return kRegistryNotFound;
    *result = NewHandle(parent, entry->path, *key, GrantedAccess(access));
    return kRegistrySuccess;
}

RegistryStatus CreateRegistryKey(RegistryKeyHandle parent, const char* subkey,
                                 RegistryKeyHandle* result) {
    const std::lock_guard<std::mutex> guard(storeMutex);
    if (!IsHandle(parent)) return kInvalidHandle;
    if (result == nullptr) return kInvalidParameter;
    std::vector<std::string> levels;
    RegistryStatus status = SubkeyLevels(subkey, true, &levels);
    if (status != kRegistrySuccess) return status;
    CachedHive* entry = nullptr;
    hive::Key* key = nullptr;
    status = LoadKey(parent, &entry, &key);
    if (status != kRegistrySuccess) return status;
    hive::Key* existing = Descend(key, levels);
    if (existing == nullptr) {
        status = Modify(*entry, [&](hive::Hive& hive, bool* changed) {
            hive::Key* base = hive.Find(parent->lowerPath);
            if (base == nullptr) return kKeyDeleted;
            std::vector<std::string> path = hive::SplitKeyPath(base->path);
            path.insert(path.end(), levels.begin(), levels.end());
            existing = hive.Create(path, changed);
            return kRegistrySuccess;
        });
        if (status != kRegistrySuccess) return status;
    }
    *result = NewHandle(parent, entry->path, *existing, kKeyAllAccess);
    return kRegistrySuccess;
}

RegistryStatus CloseRegistryKey(RegistryKeyHandle key) {
    const std::lock_guard<std::mutex> guard(storeMutex);
    if (key == &currentUserRoot || key == &classesRoot) return kRegistrySuccess;
    if (openHandles.erase(key) == 0) return kInvalidHandle;
    delete key;
    return kRegistrySuccess;
}

RegistryStatus QueryRegistryValue(RegistryKeyHandle key, const char* name, std::uint32_t* type,
                                  void* data, std::uint32_t* byteCount) {
    const std::lock_guard<std::mutex> guard(storeMutex);
    if (!IsHandle(key)) return kInvalidHandle;
    if ((key->access & kKeyQueryValue) == 0) return kRegistryAccessDenied;
    if (data != nullptr && byteCount == nullptr) return kInvalidParameter;
    CachedHive* entry = nullptr;
    hive::Key* found = nullptr;
    const RegistryStatus status = LoadKey(key, &entry, &found);
    if (status != kRegistrySuccess) return status;
    const hive::Value* value = found->FindValue(ValueName(name));
    if (value == nullptr) {
        if (type != nullptr) *type = 0;
        return kRegistryNotFound;
    }
    if (type != nullptr) *type = value->type;
    if (byteCount == nullptr) return kRegistrySuccess;
    const auto size = static_cast<std::uint32_t>(value->data.size());
    if (data != nullptr && *byteCount < size) {
        *byteCount = size;
        return kRegistryMoreData;
    }
    if (data != nullptr) std::memcpy(data, value->data.data(), size);
    *byteCount = size;
    return kRegistrySuccess;
}

RegistryStatus SetRegistryValue(RegistryKeyHandle key, const char* name, std::uint32_t type,
                                const void* data, std::uint32_t byteCount) {
    const std::lock_guard<std::mutex> guard(storeMutex);
    if (!IsHandle(key)) return kInvalidHandle;
    if ((key->access & kKeySetValue) == 0) return kRegistryAccessDenied;
    if (data == nullptr && byteCount != 0) return kNoAccess;
    const std::string valueName = ValueName(name);
    if (valueName.size() > kMaxValueName) return kInvalidParameter;
    const std::string bytes(static_cast<const char*>(data), data != nullptr ? byteCount : 0);
    CachedHive* entry = nullptr;
    hive::Key* found = nullptr;
    const RegistryStatus status = LoadKey(key, &entry, &found);
    if (status != kRegistrySuccess) return status;
    const hive::Value* stored = found->FindValue(valueName);
    if (stored != nullptr && stored->type == type && stored->data == bytes) return kRegistrySuccess;
    return Modify(*entry, [&](hive::Hive& hive, bool* changed) {
        hive::Key* target = hive.Find(key->lowerPath);
        if (target == nullptr) return kKeyDeleted;
        *changed = target->SetValue(valueName, type, bytes);
        return kRegistrySuccess;
    });
}

RegistryStatus DeleteRegistryValue(RegistryKeyHandle key, const char* name) {
    const std::lock_guard<std::mutex> guard(storeMutex);
    if (!IsHandle(key)) return kInvalidHandle;
    if ((key->access & kKeySetValue) == 0) return kRegistryAccessDenied;
    const std::string valueName = ValueName(name);
    CachedHive* entry = nullptr;
    hive::Key* found = nullptr;
    const RegistryStatus status = LoadKey(key, &entry, &found);
    if (status != kRegistrySuccess) return status;
    if (found->FindValue(valueName) == nullptr) return kRegistryNotFound;
    return Modify(*entry, [&](hive::Hive& hive, bool* changed) {
        hive::Key* target = hive.Find(key->lowerPath);
        if (target == nullptr) return kKeyDeleted;
        *changed = target->DeleteValue(valueName);
        return *changed ? kRegistrySuccess : kRegistryNotFound;
    });
}

RegistryStatus CountRegistrySubkeys(RegistryKeyHandle key, std::uint32_t* count) {
    const std::lock_guard<std::mutex> guard(storeMutex);
    if (!IsHandle(key)) return kInvalidHandle;
    // Windows asks for KEY_QUERY_VALUE here (Wine does not check).
    if ((key->access & kKeyQueryValue) == 0) return kRegistryAccessDenied;
    if (count == nullptr) return kInvalidParameter;
    CachedHive* entry = nullptr;
    hive::Key* found = nullptr;
    const RegistryStatus status = LoadKey(key, &entry, &found);
    if (status != kRegistrySuccess) return status;
    *count = static_cast<std::uint32_t>(found->children.size());
    return kRegistrySuccess;
}

}  // namespace platform
