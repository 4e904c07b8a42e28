#include "setup/install_directory_record.h"

#include "registry/reg_key.h"
#include "registry/registry_layout.h"
#include "setup/setup_settings.h"

int RecordInstallDirectory() {
    if (SetupSettings.BookId.empty() || SetupSettings.InstallDirectoryOutOfReach) return 1;
    RegKey referrals;
    if (registry_layout::OpenReferralsKeyToRead(referrals) != platform::kRegistrySuccess) return 1;
    RegKey book;
    if (registry_layout::OpenBookKeyToSetValues(book, referrals, SetupSettings.BookId.c_str()) ==
        platform::kRegistrySuccess) {
        book.SetString(registry_layout::kInstallDirectoryValue,
                       SetupSettings.InstallDirectory.c_str());
        // Installed again, whatever a removal run took back before.
        book.SetDword(registry_layout::kRemovedValue, 0);
    }
    book.Close();
    referrals.Close();
    return 1;
}
