#include "platform/registry.h"

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "common/ascii_text.h"
#include "platform/posix/registry/hive_model.h"
#include "platform/posix/registry/hive_store.h"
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

constexpr std::size_t kMaxValueName = 16383;

// One call at a time: the handles and the store are shared by every thread.
std::mutex registryMutex;

// The hive of key, brought up to date, and the key itself in it.
RegistryStatus LoadKey(RegistryKeyHandle key, CachedHive** entry, hive::Key** found) {
    std::string path;
    if (!posix_registry::HivePathOf(key, &path)) return posix_status::kRegistryIoFailed;
    *entry = &posix_registry::CachedHiveAt(path, posix_registry::RootName(key->root));
    const RegistryStatus status = posix_registry::LoadHive(**entry);
    if (status != kRegistrySuccess) return status;
    *found = (*entry)->hive->Find(key->lowerPath);
    return *found != nullptr ? kRegistrySuccess : kKeyDeleted;
}

hive::Key* Descend(hive::Key* key, const std::vector<std::string>& levels) {
    for (const std::string& level : levels) {
        const auto child = key->children.find(LowerAsciiLetters(level));
        if (child == key->children.end()) return nullptr;
        key = child->second.get();
    }
    return key;
}

std::string ValueName(const char* name) { return name != nullptr ? name : ""; }

}  // namespace

RegistryStatus OpenRegistryKey(RegistryKeyHandle parent, const char* subkey, std::uint32_t access,
                               RegistryKeyHandle* result) {
    const std::lock_guard<std::mutex> guard(registryMutex);
    if (!posix_registry::IsHandle(parent)) return kInvalidHandle;
    if (result == nullptr) return kInvalidParameter;
    std::vector<std::string> levels;
    RegistryStatus status = posix_registry::SubkeyLevels(subkey, false, &levels);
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
    *result =
        posix_registry::NewHandle(parent, entry->path, *key, posix_registry::GrantedAccess(access));
    return kRegistrySuccess;
}

RegistryStatus CreateRegistryKey(RegistryKeyHandle parent, const char* subkey,
                                 RegistryKeyHandle* result) {
    const std::lock_guard<std::mutex> guard(registryMutex);
    if (!posix_registry::IsHandle(parent)) return kInvalidHandle;
    if (result == nullptr) return kInvalidParameter;
    std::vector<std::string> levels;
    RegistryStatus status = posix_registry::SubkeyLevels(subkey, true, &levels);
    if (status != kRegistrySuccess) return status;
    CachedHive* entry = nullptr;
    hive::Key* key = nullptr;
    status = LoadKey(parent, &entry, &key);
    if (status != kRegistrySuccess) return status;
    hive::Key* existing = Descend(key, levels);
    if (existing == nullptr) {
        status = posix_registry::ChangeHive(*entry, [&](hive::Hive& hive, bool* changed) {
            hive::Key* base = hive.Find(parent->lowerPath);
            if (base == nullptr) return kKeyDeleted;
            std::vector<std::string> path = hive::SplitKeyPath(base->path);
            path.insert(path.end(), levels.begin(), levels.end());
            existing = hive.Create(path, changed);
            return kRegistrySuccess;
        });
        if (status != kRegistrySuccess) return status;
    }
    *result = posix_registry::NewHandle(parent, entry->path, *existing, kKeyAllAccess);
    return kRegistrySuccess;
}

RegistryStatus CloseRegistryKey(RegistryKeyHandle key) {
    const std::lock_guard<std::mutex> guard(registryMutex);
    if (posix_registry::IsRootHandle(key)) return kRegistrySuccess;
    return posix_registry::FreeHandle(key) ? kRegistrySuccess : kInvalidHandle;
}

RegistryStatus QueryRegistryValue(RegistryKeyHandle key, const char* name, std::uint32_t* type,
                                  void* data, std::uint32_t* byteCount) {
    const std::lock_guard<std::mutex> guard(registryMutex);
    if (!posix_registry::IsHandle(key)) return kInvalidHandle;
    if (!posix_registry::MayQueryValues(key)) return kRegistryAccessDenied;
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
    const std::lock_guard<std::mutex> guard(registryMutex);
    if (!posix_registry::IsHandle(key)) return kInvalidHandle;
    if (!posix_registry::MaySetValues(key)) return kRegistryAccessDenied;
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
    return posix_registry::ChangeHive(*entry, [&](hive::Hive& hive, bool* changed) {
        hive::Key* target = hive.Find(key->lowerPath);
        if (target == nullptr) return kKeyDeleted;
        *changed = target->SetValue(valueName, type, bytes);
        return kRegistrySuccess;
    });
}

RegistryStatus DeleteRegistryValue(RegistryKeyHandle key, const char* name) {
    const std::lock_guard<std::mutex> guard(registryMutex);
    if (!posix_registry::IsHandle(key)) return kInvalidHandle;
    if (!posix_registry::MaySetValues(key)) return kRegistryAccessDenied;
    const std::string valueName = ValueName(name);
    CachedHive* entry = nullptr;
    hive::Key* found = nullptr;
    const RegistryStatus status = LoadKey(key, &entry, &found);
    if (status != kRegistrySuccess) return status;
    if (found->FindValue(valueName) == nullptr) return kRegistryNotFound;
    return posix_registry::ChangeHive(*entry, [&](hive::Hive& hive, bool* changed) {
        hive::Key* target = hive.Find(key->lowerPath);
        if (target == nullptr) return kKeyDeleted;
        *changed = target->DeleteValue(valueName);
        return *changed ? kRegistrySuccess : kRegistryNotFound;
    });
}

RegistryStatus CountRegistrySubkeys(RegistryKeyHandle key, std::uint32_t* count) {
    const std::lock_guard<std::mutex> guard(registryMutex);
    if (!posix_registry::IsHandle(key)) return kInvalidHandle;
    // Windows asks for KEY_QUERY_VALUE here (Wine does not check).
    if (!posix_registry::MayQueryValues(key)) return kRegistryAccessDenied;
    if (count == nullptr) return kInvalidParameter;
    CachedHive* entry = nullptr;
    hive::Key* found = nullptr;
    const RegistryStatus status = LoadKey(key, &entry, &found);
    if (status != kRegistrySuccess) return status;
    *count = static_cast<std::uint32_t>(found->children.size());
    return kRegistrySuccess;
}

}  // namespace platform
