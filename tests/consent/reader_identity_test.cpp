// The reader identifier's sources, in order, against the platform's registry: the hive
// store natively, the real registry and COM calls under Wine.
#include "consent/reader_identity.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "platform/registry.h"
#include "registry/registry_layout.h"
#include "tests/support/program_registry.h"
#include "tests/support/stored_values.h"

namespace {

using registry_layout::kReaderIdValue;
using registry_layout::kReaderSoftwareUserIdValue;
using registry_layout::kUserDataKeyPath;

// Mixed case, whose canonical form is kUserIdCanonical below.
const std::string kUserIdMixedCase = "{6b29fc40-CA47-1067-b31d-00dd010662da}";
const std::string kUserIdCanonical = "{6B29FC40-CA47-1067-B31D-00DD010662DA}";
const std::string kReaderIdLowerCase = "{0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0}";

// The text must be 38 characters long, with braces at positions 0 and 37, hyphens at 9, 14, 19 and
// 24, and upper-case hexadecimal everywhere else. kUserIdCanonical passes, while
// kReaderIdLowerCase fails at its first lower-case letter.
bool IsCanonicalIdentifierText(const std::string& text) {
    if (text.size() != 38 || text.front() != '{' || text.back() != '}') return false;
    for (std::size_t position = 1; position < 37; ++position) {
        const char character = text[position];
        const bool hyphen = position == 9 || position == 14 || position == 19 || position == 24;
        const bool upperHex =
            (character >= '0' && character <= '9') || (character >= 'A' && character <= 'F');
        if (hyphen ? character != '-' : !upperHex) return false;
    }
    return true;
}

// Removes at most one trailing NUL, so text stored with or without its terminator compares equal.
std::string WithoutFinalNul(const std::string& bytes) {
    return !bytes.empty() && bytes.back() == '\0' ? bytes.substr(0, bytes.size() - 1) : bytes;
}

enum class Outcome { Kept, AdoptsUserId, New };

// Each optional value is written to the registry before the run only when it is present.
struct IdentityCase {
    const char* name;
    std::optional<StoredValue> readerId;  // empty: not stored
    std::optional<StoredValue> userId;
    Outcome outcome;
};

void PrintTo(const IdentityCase& testCase, std::ostream* stream) { *stream << testCase.name; }

class ReaderIdentity : public testing::TestWithParam<IdentityCase> {
protected:
    ProgramRegistry registry_;
};

TEST_P(ReaderIdentity, StoresAValidIdentifierFromTheFirstSourceThatHasOne) {
    const IdentityCase& identity = GetParam();
    if (identity.readerId) WriteValue(kUserDataKeyPath, kReaderIdValue, *identity.readerId);
    if (identity.userId) WriteValue(kUserDataKeyPath, kReaderSoftwareUserIdValue, *identity.userId);

    // EnsureReaderId returns 1 in every case of the table.
    EXPECT_EQ(EnsureReaderId(), 1);

    const std::optional<StoredValue> readerId = ReadValue(kUserDataKeyPath, kReaderIdValue);
    ASSERT_TRUE(readerId.has_value());
    switch (identity.outcome) {
        // The stored value must keep its original type and its text, comparing the bytes with any
        // final NUL removed.
        case Outcome::Kept:
            // The Windows registry may hand back a NUL of its own after text stored without.
            EXPECT_EQ(readerId->type, identity.readerId->type);
            EXPECT_EQ(WithoutFinalNul(readerId->bytes), WithoutFinalNul(identity.readerId->bytes));
            break;
        case Outcome::AdoptsUserId:
            EXPECT_EQ(*readerId, TextValue(kUserIdCanonical));
            break;
        case Outcome::New:
            EXPECT_EQ(readerId->type, platform::kRegistryString);
            // The 39 bytes are 38 characters of text plus the terminating NUL.
            ASSERT_EQ(readerId->bytes.size(), 39u) << *readerId;
            EXPECT_EQ(readerId->bytes.back(), '\0');
            EXPECT_TRUE(IsCanonicalIdentifierText(readerId->bytes.substr(0, 38))) << *readerId;
            break;
    }
    // The reader software's own value is never touched.
    EXPECT_EQ(ReadValue(kUserDataKeyPath, kReaderSoftwareUserIdValue), identity.userId);
}

// 638 characters that begin with a valid identifier. It is longer than the value that gets read,
// so it is replaced.
const std::string kTooLongToRead = kUserIdCanonical + std::string(600, '0');
// Exactly 512 bytes with no NUL, stored as binary. Even though a valid identifier leads, the value
// is rejected.
const std::string kReadSizeWithoutNul = kReaderIdLowerCase + std::string(512 - 38, '}');

INSTANTIATE_TEST_SUITE_P(
    Sources, ReaderIdentity,
    testing::Values(
        IdentityCase{"NothingStored", std::nullopt, std::nullopt, Outcome::New},
        IdentityCase{"AValidReaderIdInLowerCaseIsKept", TextValue(kReaderIdLowerCase),
                     TextValue(kUserIdMixedCase), Outcome::Kept},
        IdentityCase{"AValidReaderIdWithoutItsNulIsKept",
                     StoredValue{platform::kRegistryString, kReaderIdLowerCase},
                     TextValue(kUserIdMixedCase), Outcome::Kept},
        IdentityCase{"AValidReaderIdTextOfAnotherTypeIsKept", BinaryValue(kReaderIdLowerCase),
                     std::nullopt, Outcome::Kept},
        IdentityCase{"AnInvalidReaderIdGivesWayToTheUserId", TextValue("not an identifier"),
                     TextValue(kUserIdMixedCase), Outcome::AdoptsUserId},
        IdentityCase{"AnEmptyReaderId", TextValue(""), TextValue(kUserIdMixedCase),
                     Outcome::AdoptsUserId},
        IdentityCase{"AReaderIdWithoutBraces", TextValue(kReaderIdLowerCase.substr(1, 36)),
                     TextValue(kUserIdMixedCase), Outcome::AdoptsUserId},
        IdentityCase{"AReaderIdWithTextAfterIt", TextValue(kReaderIdLowerCase + " "),
                     TextValue(kUserIdMixedCase), Outcome::AdoptsUserId},
        IdentityCase{"ADwordReaderId", DwordValue(7), TextValue(kUserIdMixedCase),
                     Outcome::AdoptsUserId},
        IdentityCase{"AReaderIdTooLongToReadIsReplaced", TextValue(kTooLongToRead),
                     TextValue(kUserIdMixedCase), Outcome::AdoptsUserId},
        IdentityCase{"AReaderIdFillingTheReadSizeWithoutNul", BinaryValue(kReadSizeWithoutNul),
                     TextValue(kUserIdMixedCase), Outcome::AdoptsUserId},
        IdentityCase{"AnInvalidUserIdGivesANewIdentifier", std::nullopt,
                     TextValue("{6B29FC40-CA47-1067-B31D-00DD010662DX}"), Outcome::New},
        IdentityCase{"NeitherValid", TextValue("{}"), DwordValue(1), Outcome::New}),
    [](const testing::TestParamInfo<IdentityCase>& parameter) { return parameter.param.name; });

// The second call finds the identifier made by the first and keeps it, even though a valid user id
// has appeared in between.
TEST(ReaderIdentityRuns, TwoRunsKeepTheSameIdentifier) {
    ProgramRegistry registry;
    EnsureReaderId();
    const std::optional<StoredValue> first = ReadValue(kUserDataKeyPath, kReaderIdValue);
    ASSERT_TRUE(first.has_value());
    // A user id appearing later does not displace the identifier already given out.
    WriteValue(kUserDataKeyPath, kReaderSoftwareUserIdValue, TextValue(kUserIdCanonical));
    EnsureReaderId();
    EXPECT_EQ(ReadValue(kUserDataKeyPath, kReaderIdValue), first);
}

TEST(ReaderIdentityRuns, NewIdentifiersDifferBetweenReaders) {
    std::optional<StoredValue> first;
    {
        ProgramRegistry registry;
        EnsureReaderId();
        first = ReadValue(kUserDataKeyPath, kReaderIdValue);
    }
    ProgramRegistry registry;
    EnsureReaderId();
    ASSERT_TRUE(first.has_value());
    // Two readers starting from separate registries must get different new identifiers.
    EXPECT_NE(ReadValue(kUserDataKeyPath, kReaderIdValue), first);
}

}  // namespace
