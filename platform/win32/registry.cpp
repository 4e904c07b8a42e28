/*
 * Maps the program's opaque registry handles onto the Windows ANSI registry calls. Handles cross
 * only through ToHkey and FromHkey, each a plain reinterpret_cast, so a RegistryKeyHandle is an
 * HKEY in all but type. Each function returns the Windows status code as it is. Out-parameters for
 * handles and counts are written only on success, except in QueryRegistryValue, which reports the
 * type and byte count the call left whenever the caller asks for them.
 */
#include "platform/registry.h"

#include <windows.h>

namespace platform {
namespace {

HKEY ToHkey(RegistryKeyHandle key) { return reinterpret_cast<HKEY>(key); }

RegistryKeyHandle FromHkey(HKEY key) { return reinterpret_cast<RegistryKeyHandle>(key); }

}  // namespace

// A predefined root: it is open already, and keys are opened below it.
RegistryKeyHandle CurrentUserRoot() { return FromHkey(HKEY_CURRENT_USER); }

RegistryKeyHandle ClassesRoot() { return FromHkey(HKEY_CLASSES_ROOT); }

RegistryStatus OpenRegistryKey(RegistryKeyHandle parent, const char* subkey, std::uint32_t access,
                               RegistryKeyHandle* result) {
    HKEY opened = nullptr;
    const LONG status = RegOpenKeyExA(ToHkey(parent), subkey, 0, access, &opened);
    // On failure *result is left untouched, so a handle the caller held before survives.
    if (status == ERROR_SUCCESS) *result = FromHkey(opened);
    return status;
}

RegistryStatus CreateRegistryKey(RegistryKeyHandle parent, const char* subkey,
                                 RegistryKeyHandle* result) {
    HKEY created = nullptr;
    // Opens the key when it already exists; REG_OPTION_NON_VOLATILE keeps a new key across
    // restarts, and full access is asked for.
    const LONG status = RegCreateKeyExA(ToHkey(parent), subkey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                        KEY_ALL_ACCESS, nullptr, &created, nullptr);
    if (status == ERROR_SUCCESS) *result = FromHkey(created);
    return status;
}

RegistryStatus CloseRegistryKey(RegistryKeyHandle key) { return RegCloseKey(ToHkey(key)); }

RegistryStatus QueryRegistryValue(RegistryKeyHandle key, const char* name, std::uint32_t* type,
                                  void* data, std::uint32_t* byteCount) {
    DWORD storedType = 0;
    // count carries the buffer size in bytes in and the stored size out; with data null the call
    // only measures the value, and a buffer that is too small gives ERROR_MORE_DATA with the size
    // needed.
    DWORD count = byteCount != nullptr ? *byteCount : 0;
    const LONG status =
        RegQueryValueExA(ToHkey(key), name, nullptr, &storedType, static_cast<BYTE*>(data),
                         byteCount != nullptr ? &count : nullptr);
    if (type != nullptr) *type = storedType;
    if (byteCount != nullptr) *byteCount = count;
    return status;
}

RegistryStatus SetRegistryValue(RegistryKeyHandle key, const char* name, std::uint32_t type,
                                const void* data, std::uint32_t byteCount) {
    return RegSetValueExA(ToHkey(key), name, 0, type, static_cast<const BYTE*>(data), byteCount);
}

RegistryStatus DeleteRegistryValue(RegistryKeyHandle key, const char* name) {
    return RegDeleteValueA(ToHkey(key), name);
}

RegistryStatus CountRegistrySubkeys(RegistryKeyHandle key, std::uint32_t* count) {
    DWORD subkeys = 0;
    // Only the subkey count is asked for; every other out-parameter is null.
    const LONG status = RegQueryInfoKeyA(ToHkey(key), nullptr, nullptr, nullptr, &subkeys, nullptr,
                                         nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    if (status == ERROR_SUCCESS) *count = subkeys;
    return status;
}

RegistryStatus EnumerateRegistrySubkey(RegistryKeyHandle key, std::uint32_t index, char* name,
                                       std::uint32_t* nameSize) {
    // *nameSize goes in as the buffer's size in characters, NUL included, and comes back on
    // success as the name's length without it.
    DWORD size = *nameSize;
    const LONG status =
        RegEnumKeyExA(ToHkey(key), index, name, &size, nullptr, nullptr, nullptr, nullptr);
    if (status == ERROR_SUCCESS) *nameSize = size;
    return status;
}

}  // namespace platform
