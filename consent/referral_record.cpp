#include "consent/referral_record.h"

#include <cstdint>

#include "consent/consent_settings.h"
#include "platform/clock.h"
#include "platform/registry.h"
#include "registry/reg_key.h"
#include "registry/registry_layout.h"

namespace {

constexpr std::uint32_t kTimeStampSize = 16;

bool HasReadableValue(const RegKey& key, const char* name) {
    char buffer[registry_layout::kStringValueSize];
    std::uint32_t byteCount = sizeof buffer;
    return key.QueryString(name, buffer, &byteCount) == platform::kRegistrySuccess;
}

// The stored layout is eight little-endian 16-bit fields whatever the host's byte order.
void WriteTimeStamp(const RegKey& book, const platform::SystemTime& time) {
    const std::uint16_t fields[] = {time.year, time.month,  time.dayOfWeek, time.day,
                                    time.hour, time.minute, time.second,    time.milliseconds};
    std::uint8_t bytes[kTimeStampSize];
    for (std::uint32_t index = 0; index < kTimeStampSize / 2; ++index) {
        bytes[2 * index] = static_cast<std::uint8_t>(fields[index] & 0xFF);
        bytes[2 * index + 1] = static_cast<std::uint8_t>(fields[index] >> 8);
    }
    platform::SetRegistryValue(book.Handle(), registry_layout::kTimeStampValue,
                               platform::kRegistryBinary, bytes, kTimeStampSize);
}

}  // namespace

int WriteReferralRecord() {
    if (ConsentSettings.BookId.empty()) return 1;

    RegKey referrals;
    if (registry_layout::CreateReferralsKey(referrals) != platform::kRegistrySuccess) return 1;
    const std::uint32_t answer = ConsentSettings.ConsentGiven != 0 ? 1 : 0;

    RegKey book;
    if (registry_layout::CreateBookKey(book, referrals, ConsentSettings.BookId.c_str()) ==
        platform::kRegistrySuccess) {
        book.SetString(registry_layout::kAuthorUserIdValue, ConsentSettings.AuthorUserId.c_str());
        book.SetString(registry_layout::kAuthorSkuValue, ConsentSettings.AuthorSku.c_str());
        book.SetString(registry_layout::kAuthorPartnerIdValue,
                       ConsentSettings.AuthorPartnerId.c_str());
        // The first run of the book is kept: any readable value counts, whatever its type.
        if (!HasReadableValue(book, registry_layout::kTimeStampValue)) {
            WriteTimeStamp(book, platform::CurrentUtcTime());
        }
        book.SetDword(registry_layout::kReaderTrackValue, answer);
    }
    // A silent run's refusal is nobody's answer: the dialog goes on preselecting the reader's.
    if (!ConsentSettings.Silent) {
        referrals.SetDword(registry_layout::kLastReaderTrackValue, answer);
    }
    return 1;
}
