/*
 * Reads keys and values below HKEY_LOCAL_MACHINE\Software\Classes directly with the ANSI registry
 * calls. Results come back in the StoredValue form that ReadValue uses, so tests can compare the
 * two.
 */
#include "tests/support/machine_classes.h"

#include <windows.h>

#include <vector>

namespace {

// keyPath is relative to Software\Classes.
std::string MachinePath(const std::string& keyPath) { return "Software\\Classes\\" + keyPath; }

}  // namespace

std::optional<StoredValue> MachineClassesValue(const std::string& keyPath, const char* name) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, MachinePath(keyPath).c_str(), 0, KEY_READ, &key) !=
        ERROR_SUCCESS) {
        return std::nullopt;
    }
    std::vector<BYTE> buffer(8192);
    DWORD type = 0;
    // size goes in as the capacity and comes back as the count of bytes read.
    DWORD size = static_cast<DWORD>(buffer.size());
    const LONG status = RegQueryValueExA(key, name, nullptr, &type, buffer.data(), &size);
    // Closed before the status is checked, so both outcomes release the key.
    RegCloseKey(key);
    if (status != ERROR_SUCCESS) return std::nullopt;
    return StoredValue{type, std::string(reinterpret_cast<const char*>(buffer.data()), size)};
}

// A key counts as present when it opens for reading.
bool MachineClassesKeyExists(const std::string& keyPath) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, MachinePath(keyPath).c_str(), 0, KEY_READ, &key) !=
        ERROR_SUCCESS) {
        return false;
    }
    RegCloseKey(key);
    return true;
}
