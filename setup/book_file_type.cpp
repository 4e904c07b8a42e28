#include "setup/book_file_type.h"

#include <string>

#include "platform/diagnostics.h"
#include "platform/file_type_announcement.h"
#include "platform/registry.h"
#include "registry/reg_key.h"
#include "registry/registry_layout.h"
#include "registry/value_account.h"

namespace {

bool IsRegistered(const RegKey& extension) {
    char type[registry_layout::kStringValueSize] = "";
    std::uint32_t byteCount = sizeof type;
    // The stored type is not looked at: any non-empty default value names a class, and one
    // too long to read is someone's registration all the same, never to be written over.
    const platform::RegistryStatus status = extension.QueryString(nullptr, type, &byteCount);
    const bool registered =
        status == platform::kRegistryMoreData ||
        (status == platform::kRegistrySuccess && byteCount > 0 && type[0] != '\0');
    if (registered) {
        platform::ReportSkipped(
            std::string("file type: ") + registry_layout::kBookFileExtensionKeyPath +
            " already names a class" +
            (status == platform::kRegistrySuccess ? std::string(", ") + type : "") +
            ", left as it is");
    }
    return registered;
}

}  // namespace

int RegisterBookFileType(bool* registeredNow) {
    // Whatever the classes root holds: the desktop keeps its own record.
    platform::AnnounceFileType(registry_layout::kBookFileDesktopType);
    RegKey key;
    if (registry_layout::OpenBookFileExtensionKeyToRead(key) == platform::kRegistrySuccess &&
        IsRegistered(key)) {
        return 1;
    }
    key.Close();
    const std::string extensionKey =
        CurrentUserKeyName(registry_layout::kUserBookFileExtensionKeyPath);
    if (AccountForKey(registry_layout::CreateBookFileExtensionKey(key), extensionKey) !=
            platform::kRegistrySuccess ||
        AccountForValue(key.SetString(nullptr, registry_layout::kBookFileTypeKeyPath), extensionKey,
                        nullptr,
                        registry_layout::kBookFileTypeKeyPath) != platform::kRegistrySuccess) {
        return 0;
    }
    // Taking the class key closes the extension key. An existing class key keeps its values.
    // The extension names the class from here on: the type is this program's to take back.
    if (registeredNow != nullptr) *registeredNow = true;
    if (AccountForKey(registry_layout::CreateBookFileTypeKey(key),
                      CurrentUserKeyName(registry_layout::kUserBookFileTypeKeyPath)) !=
        platform::kRegistrySuccess) {
        return 0;
    }
    platform::ReportDone(std::string("file type ") + registry_layout::kBookFileExtensionKeyPath +
                         " registered as " + registry_layout::kBookFileTypeKeyPath +
                         " in the reader's own classes");
    return 1;
}
