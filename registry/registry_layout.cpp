/*
 * Opens or creates each key that the layout names into a caller's RegKey, each with the root and
 * access its operations need. Book keys are reached below a referrals key the caller has already
 * opened, which must stay open while the book key is opened. The book file type is looked up under
 * the classes root but created and changed under the user's own classes.
 */
#include "registry/registry_layout.h"

#include <string>

#include "platform/text_conversion.h"

namespace registry_layout {

platform::RegistryStatus OpenUserDataKeyToRead(RegKey& key) {
    // Read access only; writes go through CreateUserDataKey, which also makes the key when it is
    // missing.
    return key.Open(platform::CurrentUserRoot(), kUserDataKeyPath, platform::kKeyRead);
}

platform::RegistryStatus CreateUserDataKey(RegKey& key) {
    return key.Create(platform::CurrentUserRoot(), kUserDataKeyPath);
}

platform::RegistryStatus OpenReferralsKeyToRead(RegKey& key) {
    return key.Open(platform::CurrentUserRoot(), kReferralsKeyPath, platform::kKeyRead);
}

platform::RegistryStatus CreateReferralsKey(RegKey& key) {
    return key.Create(platform::CurrentUserRoot(), kReferralsKeyPath);
}

// The book id names the key verbatim: backslashes in it reach deeper keys.
platform::RegistryStatus OpenBookKeyToRead(RegKey& key, const RegKey& referrals,
                                           const char* bookId) {
    // Read access only: values can be queried but not set through this key.
    return key.Open(referrals.Handle(), bookId, platform::kKeyRead);
}

platform::RegistryStatus OpenBookKeyToSetValues(RegKey& key, const RegKey& referrals,
                                                const char* bookId) {
    // Set-value access alone: the key must already exist, and it can be written but not read
    // through this handle.
    return key.Open(referrals.Handle(), bookId, platform::kKeySetValue);
}

platform::RegistryStatus OpenBookKeyToChange(RegKey& key, const RegKey& referrals,
                                             const char* bookId) {
    // Both read and set access, for steps that read a value and then change it.
    return key.Open(referrals.Handle(), bookId, platform::kKeyRead | platform::kKeySetValue);
}

platform::RegistryStatus CreateBookKey(RegKey& key, const RegKey& referrals, const char* bookId) {
    // Makes the book key when missing and opens it with full access either way.
    return key.Create(referrals.Handle(), bookId);
}

platform::RegistryStatus OpenBookFileExtensionKeyToRead(RegKey& key) {
    return key.Open(platform::ClassesRoot(), kBookFileExtensionKeyPath, platform::kKeyRead);
}

platform::RegistryStatus CreateBookFileExtensionKey(RegKey& key) {
    // Made under the user's classes, not below the classes root it is read from.
    return key.Create(platform::CurrentUserRoot(), kUserBookFileExtensionKeyPath);
}

platform::RegistryStatus CreateBookFileTypeKey(RegKey& key) {
    return key.Create(platform::CurrentUserRoot(), kUserBookFileTypeKeyPath);
}

platform::RegistryStatus OpenBookFileExtensionKeyToChange(RegKey& key) {
    return key.Open(platform::CurrentUserRoot(), kUserBookFileExtensionKeyPath,
                    platform::kKeyRead | platform::kKeySetValue);
}

platform::RegistryStatus OpenInProcessServerKeyToRead(RegKey& key, const platform::Guid& classId) {
    // A class id that cannot be formatted, or cannot be held in the code page, is given back as a
    // missing key, so the caller sees no server registered.
    std::u16string classText;
    std::string ansiClassText;
    if (platform::Failed(platform::FormatGuid(classId, &classText)) ||
        !platform::WideToAnsi(classText.c_str(), &ansiClassText)) {
        return platform::kRegistryNotFound;
    }
    // The path is CLSID, the class text, then InprocServer32, joined by backslashes.
    const std::string path = "CLSID\\" + ansiClassText + "\\InprocServer32";
    return key.Open(platform::ClassesRoot(), path.c_str(), platform::kKeyRead);
}

}  // namespace registry_layout
