#pragma once

// The registry's key handles: the two roots, which are never freed, and the keys opened
// below them, each with the hive file it lives in and the access it was granted.

#include <cstdint>
#include <string>

#include "platform/registry.h"

namespace platform {

namespace posix_registry {
enum class RootId { kCurrentUser, kClassesRoot };
}

struct RegistryKeyObject {
    posix_registry::RootId root;
    bool isRoot;           // the two root pseudo-handles
    std::string hivePath;  // fixed when the key is opened; roots resolve it at each call
    std::string path;      // below the root
    std::string lowerPath;
    std::uint32_t access;
};

namespace posix_registry {

const char* RootName(RootId root);

bool IsRootHandle(RegistryKeyHandle key);
// A root, or a key opened and not yet closed.
bool IsHandle(RegistryKeyHandle key);

// keyPath: below the root, as created.
RegistryKeyHandle NewHandle(RegistryKeyHandle parent, const std::string& hivePath,
                            const std::string& keyPath, std::uint32_t access);
// False for anything but an open key's handle.
bool FreeHandle(RegistryKeyHandle key);

// Where the key's hive file lives; a root looks up the folder afresh. False when no
// folder can be named.
bool HivePathOf(RegistryKeyHandle key, std::string* path);

// The access a mask grants, its generic rights spelled out as Windows maps them for keys.
std::uint32_t GrantedAccess(std::uint32_t access);
bool MayQueryValues(RegistryKeyHandle key);
bool MaySetValues(RegistryKeyHandle key);

}  // namespace posix_registry
}  // namespace platform
