/*
 * Builds, prints, reads and writes registry values as a type plus raw bytes, through the platform
 * registry layer and RegKey. The builders produce the exact bytes the registry stores, so tests
 * can compare what the program wrote with ==. operator<< makes failed comparisons readable.
 */
#include "tests/support/stored_values.h"

#include <gtest/gtest.h>

#include <iomanip>
#include <vector>

#include "platform/registry.h"
#include "registry/reg_key.h"

// Prints, for example, "type 4, 4 bytes: 2a 00 00 00". std::dec after each byte returns the stream
// to decimal output.
std::ostream& operator<<(std::ostream& stream, const StoredValue& value) {
    stream << "type " << value.type << ", " << value.bytes.size() << " bytes:";
    for (unsigned char byte : value.bytes) {
        stream << ' ' << std::hex << std::setw(2) << std::setfill('0') << unsigned{byte}
               << std::dec;
    }
    return stream;
}

// The stored bytes include the terminator: "ab" gives 3 bytes.
StoredValue TextValue(const std::string& text) { return {platform::kRegistryString, text + '\0'}; }

StoredValue DwordValue(std::uint32_t number) {
    std::string bytes;
    for (int index = 0; index < 4; ++index) {
        // Low byte first: 0x12345678 gives the bytes 78 56 34 12.
        bytes.push_back(static_cast<char>(number >> (8 * index)));
    }
    return {platform::kRegistryDword, bytes};
}

StoredValue BinaryValue(const std::string& bytes) { return {platform::kRegistryBinary, bytes}; }

std::optional<StoredValue> ReadValue(const std::string& keyPath, const char* name,
                                     platform::RegistryKeyHandle root) {
    RegKey key;
    if (key.Open(root, keyPath.c_str(), platform::kKeyRead) != platform::kRegistrySuccess) {
        return std::nullopt;
    }
    std::vector<char> buffer(8192);
    StoredValue value;
    // byteCount goes in as the buffer's capacity and, after a successful query, holds the count of
    // bytes written, which alone become the value.
    auto byteCount = static_cast<std::uint32_t>(buffer.size());
    if (platform::QueryRegistryValue(key.Handle(), name, &value.type, buffer.data(), &byteCount) !=
        platform::kRegistrySuccess) {
        return std::nullopt;
    }
    value.bytes.assign(buffer.data(), byteCount);
    return value;
}

void WriteValue(const std::string& keyPath, const char* name, const StoredValue& value,
                platform::RegistryKeyHandle root) {
    RegKey key;
    // ASSERT in a void function fails the test and returns from WriteValue, skipping the write.
    ASSERT_EQ(key.Create(root, keyPath.c_str()), platform::kRegistrySuccess) << keyPath;
    ASSERT_EQ(platform::SetRegistryValue(key.Handle(), name, value.type, value.bytes.data(),
                                         static_cast<std::uint32_t>(value.bytes.size())),
              platform::kRegistrySuccess)
        << name;
}

// A key counts as present when it opens for reading.
bool KeyExists(const std::string& keyPath, platform::RegistryKeyHandle root) {
    RegKey key;
    return key.Open(root, keyPath.c_str(), platform::kKeyRead) == platform::kRegistrySuccess;
}
