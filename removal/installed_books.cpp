/*
 * Judges from the referral entries in the registry whether books are still installed.
 * BookInstalled checks one entry's recorded folders on disk. LookAtInstalledBooks walks the
 * referrals key depth first through LookAtEntry, which keeps the first installed entry's path and
 * also notes any entry's file-type registration flag.
 */
#include "removal/installed_books.h"

#include <vector>

#include "platform/file_removal.h"
#include "platform/file_system.h"
#include "registry/reg_key.h"
#include "registry/registry_layout.h"
#include "registry/string_value.h"
#include "registry/value_list.h"

namespace {

// Book ids nest at backslashes; far deeper than any id goes, and the walk stays bounded.
constexpr int kDeepestLevel = 16;
// A key name is at most 255 characters.
constexpr std::uint32_t kKeyNameSize = 256;

}  // namespace

bool MarkedRemoved(const RegKey& entry) {
    // Only a DWORD read as exactly 1 marks the entry; a missing value, a failed read or any other
    // number does not.
    std::uint32_t removed = 0;
    return entry.QueryDword(registry_layout::kRemovedValue, &removed) ==
               platform::kRegistrySuccess &&
           removed == 1;
}

bool BookInstalled(const RegKey& entry, const char* exceptFolder) {
    if (MarkedRemoved(entry)) return false;
    const auto counts = [exceptFolder](const char* folder) {
        return *folder != '\0' &&
               (exceptFolder == nullptr || !platform::SameFilePath(folder, exceptFolder)) &&
               platform::FileOrFolderExists(folder);
    };
    // A size-only query probes for the folder list. Any answer but not-found, errors included,
    // judges by the list alone, with no fallback to Install Directory.
    std::uint32_t byteCount = 0;
    if (entry.QueryString(registry_layout::kInstalledFolderValue, nullptr, &byteCount) !=
        platform::kRegistryNotFound) {
        for (const ListItem& folder :
             ReadValueList(entry, registry_layout::kInstalledFolderValue)) {
            if (counts(folder.text.c_str())) return true;
        }
        return false;
    }
    StringValueText folder;
    return ReadStringValue(entry, registry_layout::kInstallDirectoryValue, &folder) &&
           counts(folder.c_str());
}

namespace {

void LookAtEntry(const RegKey& entry, const std::string& path, int level, InstalledBooks* books) {
    std::uint32_t registered = 0;
    if (entry.QueryDword(registry_layout::kRegisteredFileTypeValue, &registered) ==
            platform::kRegistrySuccess &&
        registered == 1) {
        books->fileTypeRegisteredHere = true;
    }
    // The referrals key itself has an empty path and never counts as a book; after the first find,
    // folder checks stop but the walk goes on for the flag.
    if (books->stillInstalled.empty() && !path.empty() && BookInstalled(entry)) {
        books->stillInstalled = path;
    }
    if (level == kDeepestLevel) return;
    for (std::uint32_t index = 0;; ++index) {
        char name[kKeyNameSize];
        std::uint32_t nameSize = sizeof name;
        const platform::RegistryStatus status =
            platform::EnumerateRegistrySubkey(entry.Handle(), index, name, &nameSize);
        // A name too long for the buffer skips that index; any other failure, the end of the list
        // included, ends this level.
        if (status == platform::kRegistryMoreData) continue;
        if (status != platform::kRegistrySuccess) return;
        RegKey below;
        if (below.Open(entry.Handle(), name, platform::kKeyRead) == platform::kRegistrySuccess) {
            LookAtEntry(below, path.empty() ? name : path + '\\' + name, level + 1, books);
        }
    }
}

}  // namespace

InstalledBooks LookAtInstalledBooks() {
    InstalledBooks books;
    RegKey referrals;
    if (registry_layout::OpenReferralsKeyToRead(referrals) == platform::kRegistrySuccess) {
        LookAtEntry(referrals, "", 0, &books);
    }
    return books;
}
