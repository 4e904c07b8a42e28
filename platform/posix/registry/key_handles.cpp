/*
 * Keeps the two root key objects as statics and every key handle opened below them in a set, so
 * that IsHandle can tell live handles from closed or foreign pointers. Each opened handle carries
 * its hive file path, its path as created, a lower-cased copy and its granted access. A root finds
 * its hive file in the registry folder at each call. GrantedAccess expands generic rights, which
 * MayQueryValues and MaySetValues then test.
 */
#include "platform/posix/registry/key_handles.h"

#include <unordered_set>

#include "common/ascii_text.h"
#include "platform/posix/registry/registry_folder.h"

namespace platform {
namespace posix_registry {
namespace {

constexpr std::uint32_t kKeyQueryValue = 0x0001;
constexpr std::uint32_t kKeyWrite = 0x20006;
constexpr std::uint32_t kMaximumAllowed = 0x02000000;
constexpr std::uint32_t kGenericAll = 0x10000000;
constexpr std::uint32_t kGenericExecute = 0x20000000;
constexpr std::uint32_t kGenericWrite = 0x40000000;
constexpr std::uint32_t kGenericRead = 0x80000000;

// Roots start with full access and empty paths, and are never in openHandles.
RegistryKeyObject currentUserRoot{RootId::kCurrentUser, true, {}, {}, {}, kKeyAllAccess};
RegistryKeyObject classesRoot{RootId::kClassesRoot, true, {}, {}, {}, kKeyAllAccess};
// Holds every handle made by NewHandle until FreeHandle deletes it.
std::unordered_set<RegistryKeyHandle> openHandles;

}  // namespace

const char* RootName(RootId root) {
    return root == RootId::kCurrentUser ? "HKEY_CURRENT_USER" : "HKEY_CLASSES_ROOT";
}

bool IsRootHandle(RegistryKeyHandle key) { return key == &currentUserRoot || key == &classesRoot; }

bool IsHandle(RegistryKeyHandle key) { return IsRootHandle(key) || openHandles.count(key) != 0; }

// The handle takes its parent's root; lowerPath is computed once here.
RegistryKeyHandle NewHandle(RegistryKeyHandle parent, const std::string& hivePath,
                            const std::string& keyPath, std::uint32_t access) {
    auto* handle = new RegistryKeyObject{
        parent->root, false, hivePath, keyPath, LowerAsciiLetters(keyPath), access};
    openHandles.insert(handle);
    return handle;
}

bool FreeHandle(RegistryKeyHandle key) {
    // Erasing first means roots and handles already freed are never deleted; freeing a handle
    // twice returns false.
    if (openHandles.erase(key) == 0) return false;
    delete key;
    return true;
}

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

// Bits are only added, never removed: kGenericRead alone yields kGenericRead | kKeyRead.
std::uint32_t GrantedAccess(std::uint32_t access) {
    if (access & kGenericRead) access |= kKeyRead;
    if (access & kGenericWrite) access |= kKeyWrite;
    if (access & kGenericExecute) access |= kKeyRead;
    if (access & (kGenericAll | kMaximumAllowed)) access |= kKeyAllAccess;
    return access;
}

bool MayQueryValues(RegistryKeyHandle key) { return (key->access & kKeyQueryValue) != 0; }

bool MaySetValues(RegistryKeyHandle key) { return (key->access & kKeySetValue) != 0; }

}  // namespace posix_registry

RegistryKeyHandle CurrentUserRoot() { return &posix_registry::currentUserRoot; }

RegistryKeyHandle ClassesRoot() { return &posix_registry::classesRoot; }

}  // namespace platform
