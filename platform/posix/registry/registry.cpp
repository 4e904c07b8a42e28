#include "platform/registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/posix/files/file_replacement.h"
#include "platform/posix/files/home_folder.h"
#include "platform/posix/registry/hive_file.h"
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

constexpr RegistryStatus kInvalidHandle = 6;        // ERROR_INVALID_HANDLE
constexpr RegistryStatus kInvalidParameter = 87;    // ERROR_INVALID_PARAMETER
constexpr RegistryStatus kBadPathname = 161;        // ERROR_BAD_PATHNAME
constexpr RegistryStatus kNoAccess = 998;           // ERROR_NOACCESS
constexpr RegistryStatus kRegistryCorrupt = 1015;   // ERROR_REGISTRY_CORRUPT
constexpr RegistryStatus kRegistryIoFailed = 1016;  // ERROR_REGISTRY_IO_FAILED
constexpr RegistryStatus kKeyDeleted = 1018;        // ERROR_KEY_DELETED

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

struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    struct timespec modified = {0, 0};

    static FileIdentity Of(const struct stat& status) {
        return FileIdentity{status.st_dev, status.st_ino, status.st_size, status.st_mtim};
    }
    bool operator==(const FileIdentity& other) const {
        return device == other.device && inode == other.inode && size == other.size &&
               modified.tv_sec == other.modified.tv_sec &&
               modified.tv_nsec == other.modified.tv_nsec;
    }
};

// The last parse of one hive file. The parsed file stays open so that its inode cannot
// be reused by a newer file, which would otherwise be able to pass for it.
struct CachedHive {
    std::string path;
    RootId root = RootId::kCurrentUser;
    bool current = false;  // hive (or failure) matches the file as identity says
    bool fileExists = false;
    bool readOnly = false;  // the file has no write permission; taken at every look
    FileIdentity identity;
    int pinned = -1;
    std::unique_ptr<hive::Hive> hive;  // null when the file could not be parsed
    std::string lastReport;

    ~CachedHive() { Unpin(); }
    void Unpin() {
        if (pinned >= 0) close(pinned);
        pinned = -1;
    }
    void Invalidate() {
        current = false;
        hive.reset();
        Unpin();
    }
};

std::mutex storeMutex;
std::list<CachedHive> cache;  // most recently used first
std::unordered_set<RegistryKeyObject*> openHandles;

void Report(CachedHive& entry, const std::string& message) {
    if (entry.lastReport == message) return;
    entry.lastReport = message;
    std::fprintf(stderr, "webbook-autorun: registry hive %s: %s\n", entry.path.c_str(),
                 message.c_str());
}

RegistryStatus StatusForErrno(int error) {
    return error == EACCES || error == EPERM || error == EROFS ? kRegistryAccessDenied
                                                               : kRegistryIoFailed;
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
                std::fprintf(stderr,
                             "webbook-autorun: registry: neither WEBBOOK_REGISTRY_DIR "
                             "nor a home folder is known\n");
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

bool ReadWhole(int descriptor, std::string* bytes) {
    char buffer[1 << 16];
    for (;;) {
        const ssize_t count = read(descriptor, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return false;
        if (count == 0) return true;
        bytes->append(buffer, static_cast<std::size_t>(count));
    }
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
        const int descriptor = open(entry.path.c_str(), O_RDONLY | O_CLOEXEC);
        if (descriptor < 0) {
            // Replaced between the stat and the open: look again.
            if (errno == ENOENT) return Load(entry);
            return Failure(entry, "cannot be opened", errno);
        }
        std::string bytes;
        if (fstat(descriptor, &status) != 0 || !ReadWhole(descriptor, &bytes)) {
            const int error = errno;
            close(descriptor);
            return Failure(entry, "cannot be read", error);
        }
        entry.Invalidate();
        entry.pinned = descriptor;
        entry.identity = FileIdentity::Of(status);
        entry.fileExists = true;
        entry.current = true;
        auto parsed = std::make_unique<hive::Hive>(RootName(entry.root));
        const hive::ParseResult result = hive::ParseHive(bytes, parsed.get());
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
    struct stat status;
    if (stat(folder.c_str(), &status) == 0) return kRegistrySuccess;
    const std::size_t slash = folder.rfind('/');
    if (slash != std::string::npos && slash > 0) {
        const RegistryStatus parent = EnsureFolder(folder.substr(0, slash));
        if (parent != kRegistrySuccess) return parent;
    }
    // Private: the hives hold the reader's identifier.
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        const int error = errno;
        std::fprintf(stderr, "webbook-autorun: registry folder %s cannot be made: %s\n",
                     folder.c_str(), std::strerror(error));
        return StatusForErrno(error);
    }
    return kRegistrySuccess;
}

// Writes the hive held in entry as a new file and puts it in place of the old one.
RegistryStatus Store(CachedHive& entry) {
    const std::string text = hive::WriteHive(*entry.hive);
    posix_files::FileReplacement replacement(entry.path, entry.path + ".new", 0600);
    if (replacement.error() != 0) return Failure(entry, "cannot be written", replacement.error());
    struct stat status;
    const int error = replacement.Commit(text, &status);
    if (error != 0) return Failure(entry, "cannot be written; the previous file is kept", error);
    entry.Unpin();
    entry.pinned = replacement.ReleaseDescriptor();
    entry.identity = FileIdentity::Of(status);
    entry.fileExists = true;
    entry.current = true;
    entry.lastReport.clear();
    return kRegistrySuccess;
}

class HiveLock {
public:
    explicit HiveLock(const std::string& hivePath) {
        const std::string path = hivePath + ".lock";
        descriptor_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (descriptor_ < 0) {
            error_ = errno;
            return;
        }
        while (flock(descriptor_, LOCK_EX) != 0) {
            if (errno != EINTR) {
                error_ = errno;
                return;
            }
        }
    }
    ~HiveLock() {
        if (descriptor_ >= 0) close(descriptor_);
    }
    HiveLock(const HiveLock&) = delete;
    HiveLock& operator=(const HiveLock&) = delete;
    int error() const { return error_; }

private:
    int descriptor_ = -1;
    int error_ = 0;
};

// change(hive, &changed) edits the latest hive under the lock; the file is replaced only
// when it reports a change and succeeds.
template <typename Change>
RegistryStatus Modify(CachedHive& entry, Change change) {
    RegistryStatus status = EnsureFolder(FolderOf(entry.path));
    if (status != kRegistrySuccess) return status;
    const HiveLock lock(entry.path);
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
        std::fprintf(stderr, "webbook-autorun: registry key %s: %s\n", shown.c_str(), reason);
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
        const auto child = key->children.find(hive::LowerAscii(level));
        if (child == key->children.end()) return nullptr;
        key = child->second.get();
    }
    return key;
}

RegistryKeyHandle NewHandle(RegistryKeyHandle parent, const std::string& hivePath,
                            const hive::Key& key, std::uint32_t access) {
    auto* handle = new RegistryKeyObject{
        parent->root, false, hivePath, key.path, hive::LowerAscii(key.path), access};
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
