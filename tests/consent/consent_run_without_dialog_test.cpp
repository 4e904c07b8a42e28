// A consent run whose dialog cannot be created: with no terminal and no dialog script the
// stand-in cannot show one. (Under Wine every program gets the test display, so there is
// no Windows twin of this case.)
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "registry/reg_key.h"
#include "registry/registry_layout.h"
#include "tests/support/program_registry.h"
#include "tests/support/program_runner.h"

namespace {

namespace layout = registry_layout;

TEST(ConsentRunWithoutDialog, RecordsARefusalAndLeavesTheIdentifierAlone) {
    ProgramRegistry registry;
    {
        RegKey userData;
        ASSERT_EQ(layout::CreateUserDataKey(userData), platform::kRegistrySuccess);
        ASSERT_EQ(userData.SetString(layout::kReaderIdValue, "not a guid"),
                  platform::kRegistrySuccess);
        RegKey referrals;
        ASSERT_EQ(layout::CreateReferralsKey(referrals), platform::kRegistrySuccess);
        ASSERT_EQ(referrals.SetDword(layout::kLastReaderTrackValue, 1), platform::kRegistrySuccess);
    }

    EXPECT_EQ(RunProgram({"-mode", "1", "-autorunbookid", "LIVRE42"}), 1);

    RegKey userData;
    ASSERT_EQ(layout::OpenUserDataKeyToRead(userData), platform::kRegistrySuccess);
    char readerId[layout::kStringValueSize];
    std::uint32_t byteCount = sizeof readerId;
    ASSERT_EQ(userData.QueryString(layout::kReaderIdValue, readerId, &byteCount),
              platform::kRegistrySuccess);
    EXPECT_STREQ(readerId, "not a guid");

    RegKey referrals;
    ASSERT_EQ(layout::OpenReferralsKeyToRead(referrals), platform::kRegistrySuccess);
    std::uint32_t lastAnswer = 7;
    EXPECT_EQ(referrals.QueryDword(layout::kLastReaderTrackValue, &lastAnswer),
              platform::kRegistrySuccess);
    EXPECT_EQ(lastAnswer, 0u);
    RegKey book;
    ASSERT_EQ(layout::OpenBookKeyToRead(book, referrals, "LIVRE42"), platform::kRegistrySuccess);
    std::uint32_t bookAnswer = 7;
    EXPECT_EQ(book.QueryDword(layout::kReaderTrackValue, &bookAnswer), platform::kRegistrySuccess);
    EXPECT_EQ(bookAnswer, 0u);
}

}  // namespace
