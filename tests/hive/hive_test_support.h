/*
 * Test helpers that point the registry store at another folder through the WEBBOOK_REGISTRY_DIR
 * environment variable and restore it afterwards. They also close an open key when its holder goes
 * out of scope, and read or write raw value bytes. QueryBytes asks once for the size and then
 * again into a buffer of that size.
 */
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/registry.h"

// Points the store at another hive folder for as long as it lives.
class RegistryFolderScope {
public:
    // The old value, or the fact that there was none, is saved before overwriting, so the
    // destructor can restore exactly that state.
    explicit RegistryFolderScope(const std::string& folder) {
        const char* old = std::getenv("WEBBOOK_REGISTRY_DIR");
        hadOld_ = old != nullptr;
        if (hadOld_) old_ = old;
        setenv("WEBBOOK_REGISTRY_DIR", folder.c_str(), 1);
    }
    ~RegistryFolderScope() {
        if (hadOld_) {
            setenv("WEBBOOK_REGISTRY_DIR", old_.c_str(), 1);
        } else {
            unsetenv("WEBBOOK_REGISTRY_DIR");
        }
    }
    RegistryFolderScope(const RegistryFolderScope&) = delete;
    RegistryFolderScope& operator=(const RegistryFolderScope&) = delete;

private:
    bool hadOld_ = false;
    std::string old_;
};

// An open key, closed at the end of the scope.
struct Key {
    platform::RegistryKeyHandle handle = nullptr;
    Key() = default;
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    ~Key() {
        if (handle != nullptr) platform::CloseRegistryKey(handle);
    }
    // Pass this as the out-parameter of an open call, and the destructor closes whatever handle
    // was stored.
    platform::RegistryKeyHandle* out() { return &handle; }
};

struct Stored {
    platform::RegistryStatus status = -1;
    std::uint32_t type = 0;
    std::string bytes;
};

inline Stored QueryBytes(platform::RegistryKeyHandle key, const char* name) {
    Stored stored;
    std::uint32_t size = 0;
    // With a null buffer this call only fills in the size and type.
    stored.status = platform::QueryRegistryValue(key, name, &stored.type, nullptr, &size);
    if (stored.status != platform::kRegistrySuccess) return stored;
    stored.bytes.assign(size, '\0');
    stored.status =
        platform::QueryRegistryValue(key, name, &stored.type, stored.bytes.data(), &size);
    // Trims the buffer to the size reported by the second call.
    stored.bytes.resize(size);
    return stored;
}

inline platform::RegistryStatus SetBytes(platform::RegistryKeyHandle key, const char* name,
                                         std::uint32_t type, const std::string& bytes) {
    return platform::SetRegistryValue(key, name, type, bytes.data(),
                                      static_cast<std::uint32_t>(bytes.size()));
}

// Little-endian order, so 0x01020304 becomes the bytes 04 03 02 01.
inline std::string DwordBytes(std::uint32_t number) {
    return std::string{static_cast<char>(number & 0xFF), static_cast<char>(number >> 8 & 0xFF),
                       static_cast<char>(number >> 16 & 0xFF), static_cast<char>(number >> 24)};
}
