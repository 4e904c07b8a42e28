#pragma once

#include <cstdint>

#include "platform/file_type_announcement.h"
#include "platform/identifiers.h"
#include "platform/registry.h"
#include "registry/reg_key.h"

// Every registry key and value the program reads or writes, and the access each
// operation asks for. No other file spells a registry name.
namespace registry_layout {

// Below HKEY_CURRENT_USER.
inline constexpr char kUserDataKeyPath[] = "Software\\Lirado\\UserData";
inline constexpr char kReferralsKeyPath[] = "Software\\Lirado\\UserData\\Referrals";

// Values of the user data key.
inline constexpr char kReaderIdValue[] = "ReaderID";            // REG_SZ, GUID text
inline constexpr char kReaderSoftwareUserIdValue[] = "UserID";  // REG_SZ, never written

// Values of the referrals key.
inline constexpr char kLastReaderTrackValue[] = "LastReaderTrack";  // REG_DWORD 0 or 1

// Values of a book key, the subkey of the referrals key named by the book id.
inline constexpr char kAuthorUserIdValue[] = "UserID";                 // REG_SZ
inline constexpr char kAuthorSkuValue[] = "LiradoSKU";                 // REG_SZ
inline constexpr char kAuthorPartnerIdValue[] = "PartnerID";           // REG_SZ
inline constexpr char kTimeStampValue[] = "TimeStamp";                 // REG_BINARY, 16 bytes
inline constexpr char kReaderTrackValue[] = "ReaderTrack";             // REG_DWORD 0 or 1
inline constexpr char kInstallDirectoryValue[] = "Install Directory";  // REG_SZ
// What setup made that the book's uninstaller cannot name, and what removal did with it.
// The first three are lists (registry/value_list.h): "Open Shortcut", "Open Shortcut 1", ...
// so that each copy of a book, and each setup run, keeps its own.
inline constexpr char kOpenShortcutValue[] = "Open Shortcut";        // REG_SZ, full path
inline constexpr char kDesktopShortcutValue[] = "Desktop Shortcut";  // REG_SZ, full path
inline constexpr char kInstalledFolderValue[] = "Installed Folder";  // REG_SZ, full path
// REG_SZ: the digests (common/text_digest.h) of the reader scripts setup wrote, blank apart.
inline constexpr char kReaderScriptDigestValue[] = "Reader Script Digest";
// REG_DWORD 1: a setup run of this book registered the book file type itself.
inline constexpr char kRegisteredFileTypeValue[] = "Registered File Type";
// REG_DWORD 1: a removal run took the book away; a setup run sets it to 0 again.
inline constexpr char kRemovedValue[] = "Removed";

// Below HKEY_CLASSES_ROOT, where the type is looked up: the user's classes over the machine's.
inline constexpr char kBookFileExtensionKeyPath[] = ".7xe";  // default value: the type
inline constexpr char kBookFileTypeKeyPath[] = "7xefile";
// The same type as the desktop shows it, where the desktop does not read the classes root.
inline constexpr platform::DesktopFileType kBookFileDesktopType{
    kBookFileExtensionKeyPath, "application/x-7xefile", "Livre Web"};

// The same two below HKEY_CURRENT_USER, where the type is created: a key made through
// HKEY_CLASSES_ROOT would be the machine's, which only an administrator may write.
inline constexpr char kUserBookFileExtensionKeyPath[] = "Software\\Classes\\.7xe";
inline constexpr char kUserBookFileTypeKeyPath[] = "Software\\Classes\\7xefile";

// Every string value is read into a buffer of this size.
inline constexpr std::uint32_t kStringValueSize = 512;

// The keys, each reached the one way its operations use.
platform::RegistryStatus OpenUserDataKeyToRead(RegKey& key);
platform::RegistryStatus CreateUserDataKey(RegKey& key);
platform::RegistryStatus OpenReferralsKeyToRead(RegKey& key);
platform::RegistryStatus CreateReferralsKey(RegKey& key);
platform::RegistryStatus OpenBookKeyToRead(RegKey& key, const RegKey& referrals,
                                           const char* bookId);
platform::RegistryStatus OpenBookKeyToSetValues(RegKey& key, const RegKey& referrals,
                                                const char* bookId);
platform::RegistryStatus OpenBookKeyToChange(RegKey& key, const RegKey& referrals,
                                             const char* bookId);
platform::RegistryStatus CreateBookKey(RegKey& key, const RegKey& referrals, const char* bookId);
platform::RegistryStatus OpenBookFileExtensionKeyToRead(RegKey& key);
platform::RegistryStatus CreateBookFileExtensionKey(RegKey& key);
platform::RegistryStatus CreateBookFileTypeKey(RegKey& key);
// HKEY_CLASSES_ROOT\CLSID\{class}\InprocServer32, in this program's registry view.
platform::RegistryStatus OpenInProcessServerKeyToRead(RegKey& key, const platform::Guid& classId);
// To take the type back: the extension's default value in the reader's own classes, where
// setup made it, may be read and deleted.
platform::RegistryStatus OpenBookFileExtensionKeyToChange(RegKey& key);

}  // namespace registry_layout
