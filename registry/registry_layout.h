#pragma once

#include <cstdint>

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

// Below HKEY_CLASSES_ROOT, where the type is looked up: the user's classes over the machine's.
inline constexpr char kBookFileExtensionKeyPath[] = ".7xe";  // default value: the type
inline constexpr char kBookFileTypeKeyPath[] = "7xefile";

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
platform::RegistryStatus CreateBookKey(RegKey& key, const RegKey& referrals, const char* bookId);
platform::RegistryStatus OpenBookFileExtensionKeyToRead(RegKey& key);
platform::RegistryStatus CreateBookFileExtensionKey(RegKey& key);
platform::RegistryStatus CreateBookFileTypeKey(RegKey& key);
// HKEY_CLASSES_ROOT\CLSID\{class}\InprocServer32, in this program's registry view.
platform::RegistryStatus OpenInProcessServerKeyToRead(RegKey& key, const platform::Guid& classId);

}  // namespace registry_layout
