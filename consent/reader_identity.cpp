#include "consent/reader_identity.h"

#include <string>

#include "platform/diagnostics.h"
#include "platform/identifiers.h"
#include "platform/registry.h"
#include "platform/text_conversion.h"
#include "registry/reg_key.h"
#include "registry/registry_layout.h"
#include "registry/string_value.h"
#include "registry/value_account.h"

namespace {

bool ParseIdentifier(const char* text, platform::Guid* identifier) {
    std::u16string wide;
    return platform::AnsiToWide(text, &wide) &&
           platform::ParseGuid(wide.c_str(), identifier) == platform::kNoError;
}

// A value of the user data key that holds a valid identifier text.
bool ReadStoredIdentifier(const char* name, platform::Guid* identifier) {
    RegKey userData;
    if (registry_layout::OpenUserDataKeyToRead(userData) != platform::kRegistrySuccess) {
        return false;
    }
    StringValueText text;
    return ReadStringValue(userData, name, &text) && ParseIdentifier(text.c_str(), identifier);
}

bool FormatIdentifier(const platform::Guid& identifier, std::string* text) {
    std::u16string wide;
    return !platform::Failed(platform::FormatGuid(identifier, &wide)) && !wide.empty() &&
           platform::WideToAnsi(wide.c_str(), text) && !text->empty();
}

}  // namespace

int EnsureReaderId() {
    platform::Guid identifier;
    // A valid identifier stays exactly as stored, even in another letter case.
    if (ReadStoredIdentifier(registry_layout::kReaderIdValue, &identifier)) {
        platform::ReportDone("reader identifier kept as stored");
        return 1;
    }

    if (!ReadStoredIdentifier(registry_layout::kReaderSoftwareUserIdValue, &identifier)) {
        const platform::HResult status = platform::CreateGuid(&identifier);
        if (platform::Failed(status)) {
            // Never store an identifier that was not filled in.
            platform::ReportRefusal("reader identifier not created: " +
                                    platform::SystemErrorText(status));
            return 1;
        }
    }
    std::string text;
    if (!FormatIdentifier(identifier, &text)) return 1;

    const std::string userDataKey = CurrentUserKeyName(registry_layout::kUserDataKeyPath);
    RegKey userData;
    if (AccountForKey(registry_layout::CreateUserDataKey(userData), userDataKey) !=
        platform::kRegistrySuccess) {
        return 1;
    }
    // Whatever could be read here is invalid. A value too long to read is not deleted;
    // the write below replaces it all the same.
    StringValueText stale;
    if (ReadStringValue(userData, registry_layout::kReaderIdValue, &stale)) {
        platform::DeleteRegistryValue(userData.Handle(), registry_layout::kReaderIdValue);
    }
    AccountForValue(userData.SetString(registry_layout::kReaderIdValue, text.c_str()), userDataKey,
                    registry_layout::kReaderIdValue, text);
    return 1;
}
