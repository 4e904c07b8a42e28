/*
 * Implements RegKey over the platform registry calls. Open and Create both pass their new handle
 * through Take, which swaps it in only on success, so the key held before survives a failed open.
 * Queries and sets use whatever handle is held and return the platform status as it is.
 */
#include "registry/reg_key.h"

#include <cstring>

platform::RegistryStatus RegKey::Open(platform::RegistryKeyHandle parent, const char* subkey,
                                      std::uint32_t access) {
    platform::RegistryKeyHandle opened = nullptr;
    const platform::RegistryStatus status =
        platform::OpenRegistryKey(parent, subkey, access, &opened);
    return Take(status, opened);
}

platform::RegistryStatus RegKey::Create(platform::RegistryKeyHandle parent, const char* subkey) {
    platform::RegistryKeyHandle created = nullptr;
    const platform::RegistryStatus status = platform::CreateRegistryKey(parent, subkey, &created);
    return Take(status, created);
}

platform::RegistryStatus RegKey::Take(platform::RegistryStatus status,
                                      platform::RegistryKeyHandle opened) {
    // A failed open leaves handle_ as it was.
    if (status != platform::kRegistrySuccess) return status;
    // The status returned is that of closing the old key, so a successful open can come back as a
    // close error while the new key is held all the same.
    const platform::RegistryStatus closeStatus = Close();
    handle_ = opened;
    return closeStatus;
}

platform::RegistryStatus RegKey::Close() {
    if (handle_ == nullptr) return platform::kRegistrySuccess;
    const platform::RegistryStatus status = platform::CloseRegistryKey(handle_);
    // Cleared even when the close failed, so the destructor never closes the same handle twice.
    handle_ = nullptr;
    return status;
}

platform::RegistryStatus RegKey::QueryString(const char* name, char* buffer,
                                             std::uint32_t* byteCount) const {
    // *byteCount is the buffer's size in bytes on entry and the stored size on return, which may
    // not include a NUL.
    return platform::QueryRegistryValue(handle_, name, nullptr, buffer, byteCount);
}

platform::RegistryStatus RegKey::QueryDword(const char* name, std::uint32_t* value) const {
    // Four bytes: a stored value longer than that fails rather than being cut.
    std::uint32_t byteCount = sizeof *value;
    return platform::QueryRegistryValue(handle_, name, nullptr, value, &byteCount);
}

platform::RegistryStatus RegKey::SetString(const char* name, const char* text) const {
    // The count includes the NUL: "abc" stores 4 bytes.
    const auto byteCount = static_cast<std::uint32_t>(std::strlen(text) + 1);
    return platform::SetRegistryValue(handle_, name, platform::kRegistryString, text, byteCount);
}

platform::RegistryStatus RegKey::SetDword(const char* name, std::uint32_t value) const {
    return platform::SetRegistryValue(handle_, name, platform::kRegistryDword, &value,
                                      sizeof value);
}
