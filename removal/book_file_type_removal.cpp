/*
 * Undoes the book file type. RemoveBookFileTypeRegistration deletes the extension key's default
 * value only while it names this program's class. WithdrawBookFileTypeFromDesktop passes on
 * whatever account the platform's withdrawal gives.
 */
#include "removal/book_file_type_removal.h"

#include <string>

#include "common/ascii_text.h"
#include "platform/diagnostics.h"
#include "platform/file_type_announcement.h"
#include "registry/reg_key.h"
#include "registry/registry_layout.h"
#include "registry/string_value.h"

bool RemoveBookFileTypeRegistration() {
    const std::string extension = registry_layout::kBookFileExtensionKeyPath;
    RegKey key;
    if (registry_layout::OpenBookFileExtensionKeyToChange(key) != platform::kRegistrySuccess) {
        return false;
    }
    StringValueText type;
    if (!ReadStringValue(key, nullptr, &type) ||
        !EqualsIgnoringAsciiCase(type.c_str(), registry_layout::kBookFileTypeKeyPath)) {
        // If no default value text was read, nothing is reported; one naming another class,
        // compared without regard to ASCII case, is reported as skipped.
        if (!type.empty()) {
            platform::ReportSkipped("book file type " + extension + " left: it names the class " +
                                    type.c_str() + ", not this program's");
        }
        return false;
    }
    // A null value name deletes the key's default value; the key itself stays.
    const platform::RegistryStatus status = platform::DeleteRegistryValue(key.Handle(), nullptr);
    if (status != platform::kRegistrySuccess) {
        platform::ReportRefusal(
            "book file type " + extension +
            " left: its registration cannot be changed: " + platform::SystemErrorText(status));
        return false;
    }
    platform::ReportDone("book file type " + extension + " removed");
    return true;
}

void WithdrawBookFileTypeFromDesktop() {
    std::string account;
    const bool withdrawn =
        platform::WithdrawFileType(registry_layout::kBookFileDesktopType, &account);
    // With an empty account nothing is reported, whatever the withdrawal returned.
    if (account.empty()) return;
    if (withdrawn) {
        platform::ReportDone(account);
    } else {
        platform::ReportRefusal(account);
    }
}
