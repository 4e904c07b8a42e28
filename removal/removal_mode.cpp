#include "removal/removal_mode.h"

#include <string>

#include "platform/diagnostics.h"
#include "platform/file_removal.h"
#include "registry/reg_key.h"
#include "registry/registry_layout.h"
#include "registry/session_lock.h"
#include "registry/string_value.h"
#include "registry/value_list.h"
#include "removal/book_file_type_removal.h"
#include "removal/installed_books.h"
#include "removal/installed_files.h"
#include "removal/removal_settings.h"

namespace {

// The book file type once the last installed book is gone, and only when a setup run of
// this program registered it.
bool TakeBackBookFileType() {
    const InstalledBooks books = LookAtInstalledBooks();
    if (!books.stillInstalled.empty()) {
        platform::ReportSkipped("book file type " +
                                std::string(registry_layout::kBookFileExtensionKeyPath) +
                                " kept: book " + books.stillInstalled + " is still installed");
        return false;
    }
    bool changed = false;
    if (books.fileTypeRegisteredHere) changed = RemoveBookFileTypeRegistration();
    WithdrawBookFileTypeFromDesktop();
    return changed;
}

// This copy's folder leaves the book's list of installed folders.
bool ForgetInstalledFolder(const RegKey& book) {
    bool changed = false;
    for (const ListItem& folder : ReadValueList(book, registry_layout::kInstalledFolderValue)) {
        if (platform::SameFilePath(folder.text.c_str(), RemovalSettings.InstallDirectory.c_str())) {
            book.SetString(folder.valueName.c_str(), "");
            changed = true;
        }
    }
    return changed;
}

}  // namespace

RemovalMode::RemovalMode() { ResetRemovalSettings(); }

int RemovalMode::Run(const char* commandLine) {
    if (!LoadRemovalSettings(commandLine)) return 1;
    // Told of no book, the run touches nothing, not even the lock's file.
    if (RemovalSettings.BookId.empty() || RemovalSettings.InstallDirectory.empty() ||
        RemovalSettings.InstallDirectoryOutOfReach) {
        platform::ReportRefusal(
            "nothing removed: the book's id and install folder are both needed");
        return 1;
    }
    // The same lock as setup's registration of the book file type: no run registers the type
    // while this one decides to take it back.
    const SessionLock lock(kBookRecordsLockName);
    RemoveBook();
    return 1;
}

void RemoveBook() {
    const std::string bookId = RemovalSettings.BookId.c_str();
    RegKey referrals;
    RegKey book;
    if (registry_layout::OpenReferralsKeyToRead(referrals) != platform::kRegistrySuccess ||
        registry_layout::OpenBookKeyToChange(book, referrals, bookId.c_str()) !=
            platform::kRegistrySuccess) {
        platform::ReportSkipped("book " + bookId + ": nothing to remove, it has no referral entry");
        return;
    }
    const char* bookFile = RemovalSettings.TargetFilePath.c_str();
    bool changed = TakeBackShortcuts(book, registry_layout::kOpenShortcutValue, bookFile);
    changed |= TakeBackShortcuts(book, registry_layout::kDesktopShortcutValue, bookFile);
    changed |= TakeBackReaderScript(book, RemovalSettings.ReaderScriptPath.c_str());
    changed |= TakeBackImportMarker(RemovalSettings.ImportFilePath.c_str());
    changed |= ForgetInstalledFolder(book);
    // Removed once no other copy of the book is installed: the mark is what tells a later
    // removal of another book that this one no longer needs the book file type.
    if (!MarkedRemoved(book) && !BookInstalled(book, RemovalSettings.InstallDirectory.c_str())) {
        book.SetDword(registry_layout::kRemovedValue, 1);
        changed = true;
    }
    changed |= TakeBackBookFileType();
    if (!changed) platform::ReportSkipped("book " + bookId + ": nothing to remove");
}
