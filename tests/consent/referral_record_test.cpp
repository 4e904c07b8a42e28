// The referral record against the platform's registry: the hive store natively, the real
// registry under Wine.
#include "consent/referral_record.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "consent/consent_settings.h"
#include "platform/registry.h"
#include "registry/registry_layout.h"
#include "tests/support/program_registry.h"
#include "tests/support/stored_values.h"

namespace {

using registry_layout::kAuthorPartnerIdValue;
using registry_layout::kAuthorSkuValue;
using registry_layout::kAuthorUserIdValue;
using registry_layout::kLastReaderTrackValue;
using registry_layout::kReaderTrackValue;
using registry_layout::kReferralsKeyPath;
using registry_layout::kTimeStampValue;
using registry_layout::kUserDataKeyPath;

// Joins the book id onto the referrals key with a backslash, so a book id that holds backslashes
// names nested keys, as the nested-keys test relies on.
std::string BookKeyPath(const std::string& bookId) {
    return std::string(kReferralsKeyPath) + "\\" + bookId;
}

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar.
std::int64_t DaysSinceEpoch(std::int64_t year, unsigned month, unsigned day) {
    // Counts each year from March 1, so January and February belong to the year before and a leap
    // day falls at that year's end.
    year -= month <= 2;
    // Rounds the era down for negative years as well, so that yearOfEra stays within 0 to 399.
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = static_cast<unsigned>(year - era * 400);
    // Gives the day's index from March 1. March 1 gives 0, and for January the month index is 10,
    // so (1530 + 2) / 5 = 306.
    const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // For 1970-01-01 the year is 1969 and the month index is 10. That gives era 4, yearOfEra 369
    // and dayOfYear 306, so dayOfEra is 135080. Then 4 * 146097 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

// Holds the sixteen stored timestamp bytes as eight 16-bit fields, in the order the comment gives.
struct DecodedTimeStamp {
    std::uint16_t fields[8];  // year, month, day of week, day, hour, minute, second, ms
};

// Puts the low byte first in each field, so the bytes 0x01, 0x02 give 0x0201. It reads bytes up to
// index 15, so callers check that the size is 16 first.
DecodedTimeStamp Decode(const std::string& bytes) {
    DecodedTimeStamp decoded{};
    for (int index = 0; index < 8; ++index) {
        decoded.fields[index] =
            static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[2 * index]) |
                                       static_cast<unsigned char>(bytes[2 * index + 1]) << 8);
    }
    return decoded;
}

// Truncates to whole seconds, matching the stored timestamp, which is compared without its
// milliseconds.
std::int64_t SecondsNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

class ReferralRecordTest : public testing::Test {
protected:
    // Clears the global ConsentSettings so that no test sees values left by another.
    void SetUp() override { ResetConsentSettings(); }

    // Resets the settings again, so any field not given here is empty. WriteReferralRecord must
    // return 1 even when the book id is empty or refused.
    static void Consent(const char* bookId, std::int32_t consentGiven, const char* userId = "",
                        const char* sku = "", const char* partnerId = "") {
        ResetConsentSettings();
        ConsentSettings.BookId.Assign(bookId);
        ConsentSettings.AuthorUserId.Assign(userId);
        ConsentSettings.AuthorSku.Assign(sku);
        ConsentSettings.AuthorPartnerId.Assign(partnerId);
        ConsentSettings.ConsentGiven = consentGiven;
        EXPECT_EQ(WriteReferralRecord(), 1);
    }

    ProgramRegistry registry_;
};

TEST_F(ReferralRecordTest, WithoutABookIdNothingIsWritten) {
    Consent("", 1, "u", "s", "p");
    EXPECT_FALSE(KeyExists(kUserDataKeyPath));

    // Seeds the last answer with 0. It still reads 0 after a consent of 1, which shows that an
    // empty book id writes nothing at all, not even the last answer.
    WriteValue(kReferralsKeyPath, kLastReaderTrackValue, DwordValue(0));
    Consent("", 1, "u", "s", "p");
    EXPECT_EQ(ReadValue(kReferralsKeyPath, kLastReaderTrackValue), DwordValue(0));
}

TEST_F(ReferralRecordTest, RecordsTheAuthorAndTheAnswer) {
    struct AnswerCase {
        std::int32_t consentGiven;
        std::uint32_t stored;
    };
    // The -2 case shows that a nonzero answer other than 1 is stored as 1.
    for (const AnswerCase answer : {AnswerCase{1, 1}, AnswerCase{0, 0}, AnswerCase{-2, 1}}) {
        SCOPED_TRACE(answer.consentGiven);
        // Each case gets its own book key, so one case cannot pass on values left by the one
        // before.
        const std::string book = "Livre" + std::to_string(answer.consentGiven);
        Consent(book.c_str(), answer.consentGiven, "Auteur 42", "SKU-7", "Partenaire");

        const std::string key = BookKeyPath(book);
        EXPECT_EQ(ReadValue(key, kAuthorUserIdValue), TextValue("Auteur 42"));
        EXPECT_EQ(ReadValue(key, kAuthorSkuValue), TextValue("SKU-7"));
        EXPECT_EQ(ReadValue(key, kAuthorPartnerIdValue), TextValue("Partenaire"));
        EXPECT_EQ(ReadValue(key, kReaderTrackValue), DwordValue(answer.stored));
        EXPECT_EQ(ReadValue(kReferralsKeyPath, kLastReaderTrackValue), DwordValue(answer.stored));
        const std::optional<StoredValue> timeStamp = ReadValue(key, kTimeStampValue);
        ASSERT_TRUE(timeStamp.has_value());
        EXPECT_EQ(timeStamp->type, platform::kRegistryBinary);
        // Sixteen bytes is the size of the eight 16-bit fields that Decode reads.
        EXPECT_EQ(timeStamp->bytes.size(), 16u);
    }
}

TEST_F(ReferralRecordTest, ANewTimeStampIsTheCurrentUtcTime) {
    const std::int64_t before = SecondsNow();
    Consent("Livre", 1);
    const std::int64_t after = SecondsNow();

    const std::optional<StoredValue> stored = ReadValue(BookKeyPath("Livre"), kTimeStampValue);
    ASSERT_TRUE(stored.has_value());
    ASSERT_EQ(stored->bytes.size(), 16u);
    const DecodedTimeStamp time = Decode(stored->bytes);
    const auto [year, month, dayOfWeek, day, hour, minute, second, milliseconds] = time.fields;
    // Stops here on an impossible month or day, before DaysSinceEpoch is given a value outside its
    // range.
    ASSERT_TRUE(month >= 1 && month <= 12 && day >= 1 && day <= 31) << month << "/" << day;
    EXPECT_TRUE(hour < 24 && minute < 60 && second < 60 && milliseconds < 1000);

    const std::int64_t days = DaysSinceEpoch(year, month, day);
    const std::int64_t seconds = days * 86400 + hour * 3600 + minute * 60 + second;
    // Allows two seconds of slack on each side of the bracket taken around the write.
    EXPECT_GE(seconds, before - 2);
    EXPECT_LE(seconds, after + 2);
    // Counts Sunday as 0. Day 0 gives (0 + 4) % 7 = 4, a Thursday, and day 1 gives 5.
    EXPECT_EQ(dayOfWeek, (days + 4) % 7) << "1970-01-01 was a Thursday";
}

TEST_F(ReferralRecordTest, ARecordedBookIsRewrittenButKeepsItsTimeStamp) {
    struct TimeStampCase {
        const char* name;
        StoredValue stored;
        bool kept;
    };
    // A readable timestamp is kept as it is, whatever its type and even when empty. The 600-byte
    // value is too long to read, so a fresh 16-byte binary stamp replaces it.
    const TimeStampCase cases[] = {
        {"binary", BinaryValue(std::string("\xD0\x07\x01\x00\x06\x00\x01\x00\0\0\0\0\0\0\0\0", 16)),
         true},
        {"text", TextValue("hier"), true},
        {"dword", DwordValue(5), true},
        {"empty binary", BinaryValue(""), true},
        {"too long to read", BinaryValue(std::string(600, 'T')), false},
    };
    for (const TimeStampCase& timeStamp : cases) {
        SCOPED_TRACE(timeStamp.name);
        const std::string key = BookKeyPath("Livre");
        // The timestamp is planted before the first consent, so that first write already finds an
        // existing stamp.
        WriteValue(key, kTimeStampValue, timeStamp.stored);
        Consent("Livre", 1, "Auteur", "SKU", "Partenaire");

        // No author fields are given here, so the rewrite stores empty texts over the earlier ones
        // rather than keeping them.
        Consent("Livre", 0);

        EXPECT_EQ(ReadValue(key, kAuthorUserIdValue), TextValue(""));
        EXPECT_EQ(ReadValue(key, kAuthorSkuValue), TextValue(""));
        EXPECT_EQ(ReadValue(key, kAuthorPartnerIdValue), TextValue(""));
        EXPECT_EQ(ReadValue(key, kReaderTrackValue), DwordValue(0));
        EXPECT_EQ(ReadValue(kReferralsKeyPath, kLastReaderTrackValue), DwordValue(0));
        const std::optional<StoredValue> now = ReadValue(key, kTimeStampValue);
        ASSERT_TRUE(now.has_value());
        if (timeStamp.kept) {
            EXPECT_EQ(*now, timeStamp.stored);
        } else {
            EXPECT_EQ(now->type, platform::kRegistryBinary);
            EXPECT_EQ(now->bytes.size(), 16u);
        }
    }
}

TEST_F(ReferralRecordTest, BackslashesInTheBookIdMakeNestedKeys) {
    Consent("Editeur\\Collection\\Livre", 1, "Auteur");
    EXPECT_EQ(ReadValue(BookKeyPath("Editeur\\Collection\\Livre"), kAuthorUserIdValue),
              TextValue("Auteur"));
    // The middle level becomes a key of its own but holds no reader-track value.
    EXPECT_TRUE(KeyExists(BookKeyPath("Editeur\\Collection")));
    EXPECT_FALSE(ReadValue(BookKeyPath("Editeur"), kReaderTrackValue).has_value());
}

TEST_F(ReferralRecordTest, ABookIdTheRegistryRefusesStillRecordsTheAnswer) {
    // The leading backslash gives an empty first key level. The book key is not made, yet the last
    // answer is still stored.
    Consent("\\Livre", 1, "Auteur");
    EXPECT_EQ(ReadValue(kReferralsKeyPath, kLastReaderTrackValue), DwordValue(1));
    EXPECT_FALSE(KeyExists(BookKeyPath("Livre")));
}

TEST_F(ReferralRecordTest, TwoBooksLeaveTwoRecordsAndTheLaterAnswer) {
    Consent("Premier", 1, "A1");
    Consent("Second", 0, "A2");
    EXPECT_EQ(ReadValue(BookKeyPath("Premier"), kAuthorUserIdValue), TextValue("A1"));
    EXPECT_EQ(ReadValue(BookKeyPath("Premier"), kReaderTrackValue), DwordValue(1));
    EXPECT_EQ(ReadValue(BookKeyPath("Second"), kAuthorUserIdValue), TextValue("A2"));
    EXPECT_EQ(ReadValue(BookKeyPath("Second"), kReaderTrackValue), DwordValue(0));
    // The last answer always follows the latest consent, while each book keeps its own record.
    EXPECT_EQ(ReadValue(kReferralsKeyPath, kLastReaderTrackValue), DwordValue(0));
}

}  // namespace
