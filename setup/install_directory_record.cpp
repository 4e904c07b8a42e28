/*
 * Records the install folder in the book's existing registry entry under the current user's
 * referrals key, and clears its removed flag. The entry is opened, never created: when the
 * referrals key or the book's key is missing, that is reported and nothing is written.
 */
#include "setup/install_directory_record.h"

#include <string>

#include "platform/diagnostics.h"

#include "registry/reg_key.h"
#include "registry/registry_layout.h"
#include "registry/value_account.h"
#include "setup/setup_settings.h"

int RecordInstallDirectory() {
    if (SetupSettings.BookId.empty()) {
        platform::ReportSkipped("Install Directory not recorded: no autorunbookid given");
        return 1;
    }
    // No write and no report at this point.
    if (SetupSettings.InstallDirectoryOutOfReach) return 1;
    const std::string bookKey = CurrentUserKeyName(registry_layout::kReferralsKeyPath) + "\\" +
                                SetupSettings.BookId.c_str();
    RegKey referrals;
    RegKey book;
    // The book's key is opened only after the referrals key opened. A not-found status from either
    // step lands on the report below.
    platform::RegistryStatus status = registry_layout::OpenReferralsKeyToRead(referrals);
    if (status == platform::kRegistrySuccess) {
        status =
            registry_layout::OpenBookKeyToSetValues(book, referrals, SetupSettings.BookId.c_str());
    }
    // Setup never makes the entry: a consent run of this book does.
    if (status == platform::kRegistryNotFound) {
        platform::ReportSkipped("Install Directory not recorded: no consent run made " + bookKey);
    } else if (AccountForKey(status, bookKey) == platform::kRegistrySuccess) {
        AccountForValue(book.SetString(registry_layout::kInstallDirectoryValue,
                                       SetupSettings.InstallDirectory.c_str()),
                        bookKey, registry_layout::kInstallDirectoryValue,
                        SetupSettings.InstallDirectory.c_str());
        // Installed again, whatever a removal run took back before.
        AccountForValue(book.SetDword(registry_layout::kRemovedValue, 0), bookKey,
                        registry_layout::kRemovedValue, "0");
    }
    // The book's key, opened under the referrals key, is closed first.
    book.Close();
    referrals.Close();
    return 1;
}
