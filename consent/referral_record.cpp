/*
 * Writes the referral record for the book named by ConsentSettings.BookId under the current user's
 * referrals key. A subkey per book holds the three author texts, a binary first-run time stamp and
 * the answer as a DWORD, and the referrals key itself holds the last answer. Each registry result
 * goes to AccountForKey or AccountForValue together with the key's full name. Failing to create
 * the referrals key ends the writing, while failing to create the book key still lets
 * LastReaderTrack be written.
 */
#include "consent/referral_record.h"

#include <cstdint>
#include <string>

#include "consent/consent_settings.h"
#include "platform/clock.h"
#include "platform/diagnostics.h"
#include "platform/registry.h"
#include "registry/reg_key.h"
#include "registry/registry_layout.h"
#include "registry/value_account.h"

namespace {

// Eight 16-bit fields of two bytes each.
constexpr std::uint32_t kTimeStampSize = 16;

bool HasReadableValue(const RegKey& key, const char* name) {
    char buffer[registry_layout::kStringValueSize];
    std::uint32_t byteCount = sizeof buffer;
    return key.QueryString(name, buffer, &byteCount) == platform::kRegistrySuccess;
}

// The stored layout is eight little-endian 16-bit fields whatever the host's byte order.
void WriteTimeStamp(const RegKey& book, const std::string& bookKey,
                    const platform::SystemTime& time) {
    // The order of these fields fixes the stored layout, so readers of the value depend on it.
    const std::uint16_t fields[] = {time.year, time.month,  time.dayOfWeek, time.day,
                                    time.hour, time.minute, time.second,    time.milliseconds};
    std::uint8_t bytes[kTimeStampSize];
    for (std::uint32_t index = 0; index < kTimeStampSize / 2; ++index) {
        // Low byte first: a field of 0x1234 is stored as 0x34 and then 0x12.
        bytes[2 * index] = static_cast<std::uint8_t>(fields[index] & 0xFF);
        bytes[2 * index + 1] = static_cast<std::uint8_t>(fields[index] >> 8);
    }
    AccountForValue(platform::SetRegistryValue(book.Handle(), registry_layout::kTimeStampValue,
                                               platform::kRegistryBinary, bytes, kTimeStampSize),
                    bookKey, registry_layout::kTimeStampValue, "the first run's time");
}

}  // namespace

int WriteReferralRecord() {
    // Returning here skips LastReaderTrack as well, so a run without a book id leaves the registry
    // untouched.
    if (ConsentSettings.BookId.empty()) {
        platform::ReportSkipped("referral entry: no autorunbookid given");
        return 1;
    }

    const std::string referralsKey = CurrentUserKeyName(registry_layout::kReferralsKeyPath);
    RegKey referrals;
    if (AccountForKey(registry_layout::CreateReferralsKey(referrals), referralsKey) !=
        platform::kRegistrySuccess) {
        return 1;
    }
    // Any nonzero ConsentGiven is stored as 1, which keeps stored answers to the 0 and 1 that
    // PresetConsentAnswer recognises.
    const std::uint32_t answer = ConsentSettings.ConsentGiven != 0 ? 1 : 0;
    const std::string answerText = std::to_string(answer);

    // This full name serves only the accounting; the key itself is created relative to the
    // referrals key.
    const std::string bookKey = referralsKey + "\\" + ConsentSettings.BookId.c_str();
    RegKey book;
    if (AccountForKey(
            registry_layout::CreateBookKey(book, referrals, ConsentSettings.BookId.c_str()),
            bookKey) == platform::kRegistrySuccess) {
        const auto setString = [&](const char* name, const char* text) {
            AccountForValue(book.SetString(name, text), bookKey, name, text);
        };
        // The author texts are rewritten on every run, even when empty, replacing whatever an
        // earlier run stored.
        setString(registry_layout::kAuthorUserIdValue, ConsentSettings.AuthorUserId.c_str());
        setString(registry_layout::kAuthorSkuValue, ConsentSettings.AuthorSku.c_str());
        setString(registry_layout::kAuthorPartnerIdValue, ConsentSettings.AuthorPartnerId.c_str());
        // The first run of the book is kept: any readable value counts, whatever its type.
        if (!HasReadableValue(book, registry_layout::kTimeStampValue)) {
            // The stamp is taken in UTC.
            WriteTimeStamp(book, bookKey, platform::CurrentUtcTime());
        }
        // The book's answer is written on every run, silent ones included.
        AccountForValue(book.SetDword(registry_layout::kReaderTrackValue, answer), bookKey,
                        registry_layout::kReaderTrackValue, answerText);
    }
    // A silent run's refusal is nobody's answer: the dialog goes on preselecting the reader's.
    if (!ConsentSettings.Silent) {
        AccountForValue(referrals.SetDword(registry_layout::kLastReaderTrackValue, answer),
                        referralsKey, registry_layout::kLastReaderTrackValue, answerText);
    }
    return 1;
}
