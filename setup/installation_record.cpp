#include "setup/installation_record.h"

#include "common/text_digest.h"
#include "registry/reg_key.h"
#include "registry/registry_layout.h"
#include "setup/setup_settings.h"

namespace {

// The book key, to set values in, when this run may record anything in it.
bool OpenBookKey(RegKey& book) {
    if (SetupSettings.BookId.empty() || SetupSettings.InstallDirectoryOutOfReach) return false;
    RegKey referrals;
    return registry_layout::OpenReferralsKeyToRead(referrals) == platform::kRegistrySuccess &&
           registry_layout::OpenBookKeyToSetValues(book, referrals, SetupSettings.BookId.c_str()) ==
               platform::kRegistrySuccess;
}

}  // namespace

void RecordMadeShortcut(const char* valueName, const std::string& path) {
    RegKey book;
    if (OpenBookKey(book)) book.SetString(valueName, path.c_str());
}

void RecordFileTypeRegistered() {
    RegKey book;
    if (OpenBookKey(book)) book.SetDword(registry_layout::kRegisteredFileTypeValue, 1);
}

void RecordReaderScript(const std::string& storedBytes) {
    RegKey book;
    if (OpenBookKey(book)) {
        book.SetString(registry_layout::kReaderScriptDigestValue, DigestText(storedBytes).c_str());
    }
}
