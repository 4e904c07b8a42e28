/*
 * Writes the run's report of registry writes through the platform's report functions and hands
 * each status back unchanged, so a call can be wrapped where it is made.
 */
#include "registry/value_account.h"

#include "platform/diagnostics.h"

// For example "Software\\X" becomes "HKEY_CURRENT_USER\\Software\\X".
std::string CurrentUserKeyName(const std::string& path) { return "HKEY_CURRENT_USER\\" + path; }

platform::RegistryStatus AccountForKey(platform::RegistryStatus status, const std::string& key) {
    // Success says nothing here; the values written below the key are reported one by one.
    if (status != platform::kRegistrySuccess) {
        platform::ReportRefusal("registry key " + key +
                                " not opened to write: " + platform::SystemErrorText(status));
    }
    return status;
}

platform::RegistryStatus AccountForValue(platform::RegistryStatus status, const std::string& key,
                                         const char* name, const std::string& value) {
    // A null or empty name is the key's default value and shows as (default).
    const std::string shown = "registry value " + key + "\\" +
                              (name == nullptr || *name == '\0' ? "(default)" : name) + " = " +
                              value;
    if (status == platform::kRegistrySuccess) {
        platform::ReportDone(shown + " written");
    } else {
        platform::ReportRefusal(shown + " not written: " + platform::SystemErrorText(status));
    }
    return status;
}
