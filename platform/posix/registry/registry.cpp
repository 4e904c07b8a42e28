/*
 * Implements the platform registry calls over the cached hives, with every public call holding one
 * process-wide mutex from start to end. A call checks the handle and its access first. It then
 * reaches its key through LoadKey or LoadEntry, which bring the key's hive up to date and look up
 * its path in the parsed text. Each hive answer becomes a status through Answered; the caller
 * chooses what absence means: a deleted key or a missing subkey. Changes run as a lambda inside
 * ChangeHive, which edits the HiveText and reports through changed whether anything differs. Opens
 * and creates below ClassesRoot try the user's Software\Classes first and fall back to the root
 * itself.
 */
#include "platform/registry.h"

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/posix/registry/hive_model.h"
#include "platform/posix/registry/hive_store.h"
#include "platform/posix/registry/hive_text.h"
#include "platform/posix/registry/key_handles.h"
#include "platform/posix/registry/key_names.h"
#include "platform/posix/status/system_status.h"

// The registry calls over the hive store: one REGEDIT4 file per root key. Reads see the
// latest file; each change locks the hive, re-reads it, and replaces it whole.

namespace platform {
namespace {

using posix_registry::CachedHive;
using posix_status::kInvalidHandle;
using posix_status::kInvalidParameter;
using posix_status::kKeyDeleted;
using posix_status::kNoAccess;

// The longest value name SetRegistryValue takes, counted in bytes; a longer name gets
// kInvalidParameter before any hive is read.
constexpr std::size_t kMaxValueName = 16383;

// One call at a time: the handles and the store are shared by every thread.
std::mutex registryMutex;

using hive::HiveText;

// A found answer is success, and an absent one is the status the caller passes. So an open handle
// whose key is missing reads as kKeyDeleted, while a missing subkey reads as kRegistryNotFound.
// The remaining answers go, with the error text, to NotRead or Unreadable, whose status is
// returned.
RegistryStatus Answered(CachedHive& entry, HiveText::Answer answer, const std::string& error,
                        RegistryStatus absent) {
    if (answer == HiveText::Answer::kFound) return kRegistrySuccess;
    if (answer == HiveText::Answer::kAbsent) return absent;
    if (answer == HiveText::Answer::kNotRead) return posix_registry::NotRead(entry, error);
    return posix_registry::Unreadable(entry, error);
}

// The hive of key, brought up to date.
RegistryStatus LoadEntry(RegistryKeyHandle key, CachedHive** entry) {
    std::string path;
    // A key whose hive path cannot be formed fails as an I/O error before any cache entry is
    // looked up.
    if (!posix_registry::HivePathOf(key, &path)) return posix_status::kRegistryIoFailed;
    *entry = &posix_registry::CachedHiveAt(path, posix_registry::RootName(key->root));
    return posix_registry::LoadHive(**entry);
}

// The hive of key, brought up to date, and the key itself in it.
RegistryStatus LoadKey(RegistryKeyHandle key, CachedHive** entry, const hive::Key** found) {
    const RegistryStatus status = LoadEntry(key, entry);
    if (status != kRegistrySuccess) return status;
    std::string error;
    const HiveText::Answer answer =
        (*entry)->text->FindKey(hive::SplitKeyPath(key->path), found, &error);
    // A key missing from its own hive means the handle outlived its key, hence kKeyDeleted rather
    // than not found.
    return Answered(**entry, answer, error, kKeyDeleted);
}

// The levels of key's path followed by those below it.
std::vector<std::string> LevelsBelow(RegistryKeyHandle key, const std::vector<std::string>& below) {
    // Levels are counted from the hive's root, the form FindKey and CreateKey take.
    std::vector<std::string> levels = hive::SplitKeyPath(key->path);
    levels.insert(levels.end(), below.begin(), below.end());
    return levels;
}

// A null name and an empty name reach the same value.
std::string ValueName(const char* name) { return name != nullptr ? name : ""; }

RegistryStatus OpenBelow(RegistryKeyHandle parent, const std::vector<std::string>& levels,
                         std::uint32_t access, RegistryKeyHandle* result) {
    // As Windows does, a root opened again is the root itself.
    if (parent->isRoot && levels.empty()) {
        *result = parent;
        return kRegistrySuccess;
    }
    CachedHive* entry = nullptr;
    const hive::Key* key = nullptr;
    // The parent is looked up first, so that a deleted parent gives kKeyDeleted rather than
    // kRegistryNotFound for the subkey.
    RegistryStatus status = LoadKey(parent, &entry, &key);
    if (status != kRegistrySuccess) return status;
    std::string error;
    // The subkey is sought from the hive root along the parent's path plus levels, and key is
    // overwritten with what is found.
    const HiveText::Answer answer = entry->text->FindKey(LevelsBelow(parent, levels), &key, &error);
    status = Answered(*entry, answer, error, kRegistryNotFound);
    if (status != kRegistrySuccess) return status;
    *result = posix_registry::NewHandle(parent, entry->path, key->path,
                                        posix_registry::GrantedAccess(access));
    return kRegistrySuccess;
}

// HKEY_CLASSES_ROOT is the machine's classes with the user's own
// (HKEY_CURRENT_USER\Software\Classes) over them: a key the user has is that key, and
// whatever is reached through it lives in the user's hive.
RegistryStatus OpenMerged(RegistryKeyHandle parent, const std::vector<std::string>& levels,
                          std::uint32_t access, RegistryKeyHandle* result) {
    // Only a path below ClassesRoot is merged; the root itself, with no levels, opens as itself.
    if (parent == ClassesRoot() && !levels.empty()) {
        std::vector<std::string> userLevels = {"Software", "Classes"};
        userLevels.insert(userLevels.end(), levels.begin(), levels.end());
        const RegistryStatus status = OpenBelow(CurrentUserRoot(), userLevels, access, result);
        // Any answer but not-found, success or failure alike, ends the search. Only a class
        // missing from the user's hive falls through to the machine's. For example, ".txt" tries
        // CurrentUserRoot's Software\Classes\.txt first.
        if (status != kRegistryNotFound) return status;
    }
    return OpenBelow(parent, levels, access, result);
}

}  // namespace

RegistryStatus OpenRegistryKey(RegistryKeyHandle parent, const char* subkey, std::uint32_t access,
                               RegistryKeyHandle* result) {
    // The lock is held across the handle check and the hive reads, so no other call can free the
    // handle or rewrite the hive in between.
    const std::lock_guard<std::mutex> guard(registryMutex);
    if (!posix_registry::IsHandle(parent)) return kInvalidHandle;
    if (result == nullptr) return kInvalidParameter;
    std::vector<std::string> levels;
    // A subkey that cannot be split returns its own status unchanged.
    const RegistryStatus status = posix_registry::SubkeyLevels(subkey, false, &levels);
    if (status != kRegistrySuccess) return status;
    return OpenMerged(parent, levels, access, result);
}

RegistryStatus CreateRegistryKey(RegistryKeyHandle parent, const char* subkey,
                                 RegistryKeyHandle* result) {
    const std::lock_guard<std::mutex> guard(registryMutex);
    if (!posix_registry::IsHandle(parent)) return kInvalidHandle;
    if (result == nullptr) return kInvalidParameter;
    std::vector<std::string> levels;
    RegistryStatus status = posix_registry::SubkeyLevels(subkey, true, &levels);
    if (status != kRegistrySuccess) return status;
    // A class the user has is opened where it is; a new one is the machine's.
    if (parent == ClassesRoot() && !levels.empty()) {
        // An existing user class is opened with all access, the same access a created key gets.
        status = OpenMerged(parent, levels, kKeyAllAccess, result);
        if (status != kRegistryNotFound) return status;
    }
    CachedHive* entry = nullptr;
    const hive::Key* existing = nullptr;
    // The parent must still exist; a deleted parent stops creation with kKeyDeleted.
    status = LoadKey(parent, &entry, &existing);
    if (status != kRegistrySuccess) return status;
    const std::vector<std::string> levelsFromRoot = LevelsBelow(parent, levels);
    std::string error;
    // A key that is already present is opened rather than rewritten, and its stored path names the
    // new handle.
    HiveText::Answer answer = entry->text->FindKey(levelsFromRoot, &existing, &error);
    status = Answered(*entry, answer, error, kRegistryNotFound);
    std::string path;
    if (status == kRegistrySuccess) path = existing->path;
    if (status == kRegistryNotFound) {
        // The lambda works on the freshly re-read text, so the parent is looked up again. If it
        // was deleted since the check above, the result is kKeyDeleted.
        status = posix_registry::ChangeHive(*entry, [&](HiveText& text, bool* changed) {
            const hive::Key* base = nullptr;
            answer = text.FindKey(hive::SplitKeyPath(parent->path), &base, &error);
            if (answer == HiveText::Answer::kFound) {
                // CreateKey fills path, which the new handle uses, and reports through changed
                // whether the text must be written.
                answer = text.CreateKey(levelsFromRoot, changed, &path, &error);
            }
            return Answered(*entry, answer, error, kKeyDeleted);
        });
    }
    if (status != kRegistrySuccess) return status;
    *result = posix_registry::NewHandle(parent, entry->path, path, kKeyAllAccess);
    return kRegistrySuccess;
}

RegistryStatus CloseRegistryKey(RegistryKeyHandle key) {
    const std::lock_guard<std::mutex> guard(registryMutex);
    // Root handles are never freed, so closing one always succeeds; any other handle that
    // FreeHandle does not accept is invalid.
    if (posix_registry::IsRootHandle(key)) return kRegistrySuccess;
    return posix_registry::FreeHandle(key) ? kRegistrySuccess : kInvalidHandle;
}

RegistryStatus QueryRegistryValue(RegistryKeyHandle key, const char* name, std::uint32_t* type,
                                  void* data, std::uint32_t* byteCount) {
    const std::lock_guard<std::mutex> guard(registryMutex);
    if (!posix_registry::IsHandle(key)) return kInvalidHandle;
    if (!posix_registry::MayQueryValues(key)) return kRegistryAccessDenied;
    // data may be null for a size query, but data without byteCount leaves no way to bound the
    // copy.
    if (data != nullptr && byteCount == nullptr) return kInvalidParameter;
    CachedHive* entry = nullptr;
    const hive::Key* found = nullptr;
    const RegistryStatus status = LoadKey(key, &entry, &found);
    if (status != kRegistrySuccess) return status;
    const hive::Value* value = found->FindValue(ValueName(name));
    if (value == nullptr) {
        // A missing value clears type, so the caller never reads a stale kind.
        if (type != nullptr) *type = 0;
        return kRegistryNotFound;
    }
    if (type != nullptr) *type = value->type;
    // With no byteCount, the caller asked only for the type.
    if (byteCount == nullptr) return kRegistrySuccess;
    const auto size = static_cast<std::uint32_t>(value->data.size());
    // A short buffer gets the needed size and kRegistryMoreData, with nothing copied. For example,
    // a 10-byte value with *byteCount 4 leaves *byteCount at 10.
    if (data != nullptr && *byteCount < size) {
        *byteCount = size;
        return kRegistryMoreData;
    }
    // With data null this is a size query: *byteCount gets the size and the call succeeds.
    if (data != nullptr) std::memcpy(data, value->data.data(), size);
    *byteCount = size;
    return kRegistrySuccess;
}

RegistryStatus SetRegistryValue(RegistryKeyHandle key, const char* name, std::uint32_t type,
                                const void* data, std::uint32_t byteCount) {
    const std::lock_guard<std::mutex> guard(registryMutex);
    if (!posix_registry::IsHandle(key)) return kInvalidHandle;
    if (!posix_registry::MaySetValues(key)) return kRegistryAccessDenied;
    // Null data with a nonzero count is refused with kNoAccess; null with zero stores an empty
    // value.
    if (data == nullptr && byteCount != 0) return kNoAccess;
    const std::string valueName = ValueName(name);
    if (valueName.size() > kMaxValueName) return kInvalidParameter;
    // Null data yields an empty string, so the constructor never reads through a null pointer.
    const std::string bytes(static_cast<const char*>(data), data != nullptr ? byteCount : 0);
    CachedHive* entry = nullptr;
    const hive::Key* found = nullptr;
    const RegistryStatus status = LoadKey(key, &entry, &found);
    if (status != kRegistrySuccess) return status;
    const hive::Value* stored = found->FindValue(valueName);
    // An identical value already stored returns success without locking or rewriting the hive.
    if (stored != nullptr && stored->type == type && stored->data == bytes) return kRegistrySuccess;
    return posix_registry::ChangeHive(*entry, [&](HiveText& text, bool* changed) {
        std::string error;
        const HiveText::Answer answer =
            text.SetValue(hive::SplitKeyPath(key->path), valueName, type, bytes, changed, &error);
        // The key is found again in the re-read text; if it is gone by then, the result is
        // kKeyDeleted.
        return Answered(*entry, answer, error, kKeyDeleted);
    });
}

RegistryStatus DeleteRegistryValue(RegistryKeyHandle key, const char* name) {
    const std::lock_guard<std::mutex> guard(registryMutex);
    if (!posix_registry::IsHandle(key)) return kInvalidHandle;
    if (!posix_registry::MaySetValues(key)) return kRegistryAccessDenied;
    const std::string valueName = ValueName(name);
    CachedHive* entry = nullptr;
    const hive::Key* found = nullptr;
    const RegistryStatus status = LoadKey(key, &entry, &found);
    if (status != kRegistrySuccess) return status;
    // Checking before the write lets a missing value return without locking and rewriting the
    // hive.
    if (found->FindValue(valueName) == nullptr) return kRegistryNotFound;
    return posix_registry::ChangeHive(*entry, [&](HiveText& text, bool* changed) {
        std::string error;
        const HiveText::Answer answer =
            text.DeleteValue(hive::SplitKeyPath(key->path), valueName, changed, &error);
        const RegistryStatus result = Answered(*entry, answer, error, kKeyDeleted);
        // The value may vanish between the check and the re-read, so a delete that changed nothing
        // is reported as not found.
        return result == kRegistrySuccess && !*changed ? kRegistryNotFound : result;
    });
}

RegistryStatus CountRegistrySubkeys(RegistryKeyHandle key, std::uint32_t* count) {
    const std::lock_guard<std::mutex> guard(registryMutex);
    if (!posix_registry::IsHandle(key)) return kInvalidHandle;
    // Windows asks for KEY_QUERY_VALUE here (Wine does not check).
    if (!posix_registry::MayQueryValues(key)) return kRegistryAccessDenied;
    if (count == nullptr) return kInvalidParameter;
    CachedHive* entry = nullptr;
    // Only the hive is loaded here; CountSubkeys answers absent for a vanished key, which becomes
    // kKeyDeleted.
    const RegistryStatus status = LoadEntry(key, &entry);
    if (status != kRegistrySuccess) return status;
    std::string error;
    const HiveText::Answer answer =
        entry->text->CountSubkeys(hive::SplitKeyPath(key->path), count, &error);
    return Answered(*entry, answer, error, kKeyDeleted);
}

RegistryStatus EnumerateRegistrySubkey(RegistryKeyHandle key, std::uint32_t index, char* name,
                                       std::uint32_t* nameSize) {
    const std::lock_guard<std::mutex> guard(registryMutex);
    if (!posix_registry::IsHandle(key)) return kInvalidHandle;
    // Windows asks for KEY_ENUMERATE_SUB_KEYS, which KEY_READ holds.
    if (!posix_registry::MayQueryValues(key)) return kRegistryAccessDenied;
    if (name == nullptr || nameSize == nullptr) return kInvalidParameter;
    CachedHive* entry = nullptr;
    RegistryStatus status = LoadEntry(key, &entry);
    if (status != kRegistrySuccess) return status;
    std::string error;
    std::vector<std::string> names;
    const HiveText::Answer answer =
        entry->text->ListSubkeys(hive::SplitKeyPath(key->path), &names, &error);
    status = Answered(*entry, answer, error, kKeyDeleted);
    if (status != kRegistrySuccess) return status;
    // Any index past the last name ends enumeration; for example, index 3 of three names.
    if (index >= names.size()) return kRegistryNoMoreItems;
    const std::string& found = names[index];
    // *nameSize counts the NUL going in but not on return. A 5-byte name needs at least 6 and
    // leaves 5. A short buffer returns kRegistryMoreData with *nameSize untouched.
    if (found.size() + 1 > *nameSize) return kRegistryMoreData;
    std::memcpy(name, found.c_str(), found.size() + 1);
    *nameSize = static_cast<std::uint32_t>(found.size());
    return kRegistrySuccess;
}

}  // namespace platform
