// Opening the book with the application the platform associates with it: open-recorder
// stands in for that application (WEBBOOK_OPEN_COMMAND on posix, a registered file type on
// Windows).
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "setup/open_book.h"
#include "tests/support/recording_opener.h"
#include "tests/support/temporary_folder.h"

namespace {

class OpenBookCall : public testing::Test {
protected:
    void SetUp() override { WriteTextFile(target_, "<html></html>\n"); }

    TemporaryFolder folder_;
    const std::string target_ =
        folder_.File(std::string("livre") + RecordingOpener::kRecordedExtension);
    RecordingOpener opener_;
};

TEST_F(OpenBookCall, HandsThePathAsTheOneArgumentOfTheAssociatedProgram) {
    EXPECT_EQ(OpenBook(target_.c_str()), 1);
    const std::optional<RecordingOpener::Record> record = opener_.WaitForRecord();
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->argumentCount, 1);
    EXPECT_EQ(record->argument, target_);
}

TEST_F(OpenBookCall, AnEmptyPathOpensNothing) { EXPECT_EQ(OpenBook(""), 0); }

TEST_F(OpenBookCall, AProgramThatCannotBeStartedIsAFailedOpening) {
    opener_.RegisterMissingProgram();
    EXPECT_EQ(OpenBook(target_.c_str()), 0);
    EXPECT_FALSE(opener_.WaitForRecord().has_value());
}

}  // namespace
