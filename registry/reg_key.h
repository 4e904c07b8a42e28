#pragma once

#include <cstdint>

#include "platform/registry.h"

// Owns at most one open registry key and closes it on every path. Each operation returns
// the platform's system error code unchanged; the caller decides what a failure means.
class RegKey {
public:
    RegKey() = default;
    ~RegKey() { Close(); }
    RegKey(const RegKey&) = delete;
    RegKey& operator=(const RegKey&) = delete;

    // On success the key held before is closed and the new one held; on failure the key
    // held before stays held and open.
    platform::RegistryStatus Open(platform::RegistryKeyHandle parent, const char* subkey,
                                  std::uint32_t access);
    platform::RegistryStatus Create(platform::RegistryKeyHandle parent, const char* subkey);
    platform::RegistryStatus Close();  // safe to repeat: 0 when nothing is held

    // name: nullptr for the key's default value. The stored type is not looked at.
    platform::RegistryStatus QueryString(const char* name, char* buffer,
                                         std::uint32_t* byteCount) const;
    platform::RegistryStatus QueryDword(const char* name, std::uint32_t* value) const;
    platform::RegistryStatus SetString(const char* name, const char* text) const;
    platform::RegistryStatus SetDword(const char* name, std::uint32_t value) const;

    // For a child key's parent, or a platform call the class does not offer.
    platform::RegistryKeyHandle Handle() const { return handle_; }

private:
    platform::RegistryStatus Take(platform::RegistryStatus status,
                                  platform::RegistryKeyHandle opened);

    platform::RegistryKeyHandle handle_ = nullptr;
};
