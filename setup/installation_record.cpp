/*
 * Records in the book's referral entry what this run made, so that a later removal run can take it
 * back. Each public call opens the book key through OpenBookKey and writes one value: a list
 * entry, a flag or a list of digests. Nothing is written when the run has no book id, when its
 * install directory is out of reach, or when the referrals key or the book key cannot be opened.
 */
#include "setup/installation_record.h"

#include "common/text_digest.h"
#include "registry/reg_key.h"
#include "registry/registry_layout.h"
#include "registry/string_value.h"
#include "registry/value_list.h"
#include "setup/setup_settings.h"

namespace {

// The digests kept: as many as the value holds when read, the oldest given up first.
constexpr std::size_t kMostDigests = registry_layout::kStringValueSize / 17 - 1;

// The book key, to read and set values in, when this run may record anything in it.
bool OpenBookKey(RegKey& book) {
    // With no book id there is no key name to open, and an out-of-reach directory must not be
    // recorded.
    if (SetupSettings.BookId.empty() || SetupSettings.InstallDirectoryOutOfReach) return false;
    // The referrals key is opened for reading only, as the parent through which the book key is
    // opened for change.
    RegKey referrals;
    return registry_layout::OpenReferralsKeyToRead(referrals) == platform::kRegistrySuccess &&
           registry_layout::OpenBookKeyToChange(book, referrals, SetupSettings.BookId.c_str()) ==
               platform::kRegistrySuccess;
}

}  // namespace

void RecordMadeShortcut(const char* listName, const std::string& path) {
    RegKey book;
    if (OpenBookKey(book)) AddToValueList(book, listName, path);
}

void RecordInstalledFolder() {
    RegKey book;
    // An empty install directory is never added as a folder.
    if (OpenBookKey(book) && !SetupSettings.InstallDirectory.empty()) {
        AddToValueList(book, registry_layout::kInstalledFolderValue,
                       SetupSettings.InstallDirectory.c_str());
    }
}

void RecordFileTypeRegistered() {
    RegKey book;
    // A DWORD of 1 marks that this run itself registered the file type.
    if (OpenBookKey(book)) book.SetDword(registry_layout::kRegisteredFileTypeValue, 1);
}

void RecordReaderScript(const std::string& storedBytes) {
    RegKey book;
    if (!OpenBookKey(book)) return;
    // The digest is taken of the exact bytes the caller stored, so any later edit of the file
    // gives another digest.
    const std::string digest = DigestText(storedBytes);
    StringValueText stored;
    // A value that cannot be read leaves the text empty, and the list then starts afresh.
    ReadStringValue(book, registry_layout::kReaderScriptDigestValue, &stored);
    std::string digests = stored.c_str();
    // An already recorded digest changes nothing. Otherwise the loop below treats each entry and
    // its blank as 17 characters and drops entries from the front, the oldest first, until one
    // more fits. For example, with the list "a b c" full, "a " is erased and the new digest
    // follows "c".
    if (digests.find(digest) != std::string::npos) return;
    while (digests.size() / 17 >= kMostDigests) digests.erase(0, digests.find(' ') + 1);
    // Entries are separated by one blank, and none comes before the first.
    digests += digests.empty() ? digest : ' ' + digest;
    book.SetString(registry_layout::kReaderScriptDigestValue, digests.c_str());
}
