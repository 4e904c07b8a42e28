#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "platform/registry.h"

// Registry values as stored, type and bytes, below HKEY_CURRENT_USER unless another root
// is named.
struct StoredValue {
    std::uint32_t type = 0;
    std::string bytes;

    bool operator==(const StoredValue& other) const {
        return type == other.type && bytes == other.bytes;
    }
    bool operator!=(const StoredValue& other) const { return !(*this == other); }
};

std::ostream& operator<<(std::ostream& stream, const StoredValue& value);

StoredValue TextValue(const std::string& text);  // REG_SZ with its NUL
StoredValue DwordValue(std::uint32_t number);
StoredValue BinaryValue(const std::string& bytes);

// Empty when the key or the value is missing.
std::optional<StoredValue> ReadValue(
    const std::string& keyPath, const char* name,
    platform::RegistryKeyHandle root = platform::CurrentUserRoot());
// Creates the key when needed.
void WriteValue(const std::string& keyPath, const char* name, const StoredValue& value,
                platform::RegistryKeyHandle root = platform::CurrentUserRoot());
bool KeyExists(const std::string& keyPath,
               platform::RegistryKeyHandle root = platform::CurrentUserRoot());
