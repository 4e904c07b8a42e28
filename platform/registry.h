#pragma once

#include <cstdint>

namespace platform {

// A registry key handle (HKEY on Windows), opaque to the program.
struct RegistryKeyObject;
using RegistryKeyHandle = RegistryKeyObject*;

// The platform's system error codes (a LONG on Windows).
using RegistryStatus = std::int32_t;
inline constexpr RegistryStatus kRegistrySuccess = 0;
inline constexpr RegistryStatus kRegistryNotFound = 2;       // ERROR_FILE_NOT_FOUND
inline constexpr RegistryStatus kRegistryAccessDenied = 5;   // ERROR_ACCESS_DENIED
inline constexpr RegistryStatus kRegistryMoreData = 234;     // ERROR_MORE_DATA
inline constexpr RegistryStatus kRegistryNoMoreItems = 259;  // ERROR_NO_MORE_ITEMS

// Access masks.
inline constexpr std::uint32_t kKeyRead = 0x20019;       // KEY_READ
inline constexpr std::uint32_t kKeySetValue = 0x0002;    // KEY_SET_VALUE
inline constexpr std::uint32_t kKeyAllAccess = 0xF003F;  // KEY_ALL_ACCESS

// Value types.
inline constexpr std::uint32_t kRegistryString = 1;  // REG_SZ
inline constexpr std::uint32_t kRegistryBinary = 3;  // REG_BINARY
inline constexpr std::uint32_t kRegistryDword = 4;   // REG_DWORD

// The two root keys the program uses.
RegistryKeyHandle CurrentUserRoot();  // HKEY_CURRENT_USER
RegistryKeyHandle ClassesRoot();      // HKEY_CLASSES_ROOT

// Opens an existing key below parent (a root or an open key). An empty subkey path opens
// parent again. On failure *result is left unchanged.
RegistryStatus OpenRegistryKey(RegistryKeyHandle parent, const char* subkey, std::uint32_t access,
                               RegistryKeyHandle* result);

// Creates the key, and every missing level of a path with backslashes, or opens it when
// it exists; always with KEY_ALL_ACCESS.
RegistryStatus CreateRegistryKey(RegistryKeyHandle parent, const char* subkey,
                                 RegistryKeyHandle* result);

RegistryStatus CloseRegistryKey(RegistryKeyHandle key);

// name: none (nullptr) or "" for the key's default value. type may be null; data may be
// null to ask for the size. *byteCount is the buffer size in, the value's size out; a
// value larger than the buffer gives kRegistryMoreData.
RegistryStatus QueryRegistryValue(RegistryKeyHandle key, const char* name, std::uint32_t* type,
                                  void* data, std::uint32_t* byteCount);

RegistryStatus SetRegistryValue(RegistryKeyHandle key, const char* name, std::uint32_t type,
                                const void* data, std::uint32_t byteCount);

RegistryStatus DeleteRegistryValue(RegistryKeyHandle key, const char* name);

// The number of direct subkeys of key.
RegistryStatus CountRegistrySubkeys(RegistryKeyHandle key, std::uint32_t* count);

// The name of the direct subkey at index (RegEnumKeyExA): *nameSize is the buffer's size
// in, the name's length without its NUL out; kRegistryNoMoreItems past the last one,
// kRegistryMoreData when the name does not fit.
RegistryStatus EnumerateRegistrySubkey(RegistryKeyHandle key, std::uint32_t index, char* name,
                                       std::uint32_t* nameSize);

}  // namespace platform
