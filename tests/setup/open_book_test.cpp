// Opening the book with the application the platform associates with it: open-recorder
// stands in for that application (WEBBOOK_OPEN_COMMAND on posix, a registered file type on
// Windows). Under Wine every process is elevated, and this test process has no COM
// apartment, so the reader's desktop shell cannot be asked: these calls take the way an
// elevated run falls back to. Whole setup runs under Wine open through the desktop shell.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop_shell.h"
#include "setup/open_book.h"
#include "tests/support/recording_opener.h"
#include "tests/support/temporary_folder.h"
#include "tests/support/under_wine.h"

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

// Wine gives every process a full administrator's token, which the program reads as
// elevated; the posix stand-in never is, and the tests run unelevated on Windows itself.
TEST(ProcessElevation, IsReadFromTheProcessToken) {
    EXPECT_EQ(platform::IsProcessElevated(), RunningUnderWine());
}

// What the fake platform calls of OpenBookWith answer, and what they were asked.
struct FakePlatform {
    bool elevated = false;
    bool desktopShellTakesIt = false;
    std::intptr_t shellExecuteAnswer = 0;
    std::vector<std::string> calls;  // "desktop <file>", "execute <verb> <file> <show>"
};
FakePlatform fake;

const BookOpeningCalls kFakeCalls{[] { return fake.elevated; },
                                  [](const char* file) {
                                      fake.calls.push_back(std::string("desktop ") + file);
                                      return fake.desktopShellTakesIt;
                                  },
                                  [](const char* verb, const char* file, int show) {
                                      fake.calls.push_back(std::string("execute ") + verb + " " +
                                                           file + " " + std::to_string(show));
                                      return fake.shellExecuteAnswer;
                                  }};

struct OpeningCase {
    const char* label;
    bool elevated;
    bool desktopShellTakesIt;
    std::intptr_t shellExecuteAnswer;
    int result;
    std::vector<std::string> calls;
};

// An elevated run gives the book to the reader's desktop shell and opens it itself only
// when that shell cannot take it; an unelevated one never asks that shell.
TEST(OpenBookDecision, OnlyAnElevatedRunGoesThroughTheDesktopShellAndFallsBackToItsOwnOpening) {
    const std::string book = "C:\\livres\\index.html";
    const std::string desktop = "desktop " + book;
    const std::string execute = "execute open " + book + " 1";
    const OpeningCase cases[] = {
        {"unelevated, opened", false, true, 42, 1, {execute}},
        {"unelevated, no application", false, true, 31, 0, {execute}},
        {"elevated, the desktop takes it", true, true, 2, 1, {desktop}},
        {"elevated, no desktop shell, opened", true, false, 42, 1, {desktop, execute}},
        {"elevated, no desktop shell, not opened", true, false, 2, 0, {desktop, execute}},
    };
    for (const OpeningCase& row : cases) {
        fake = FakePlatform{row.elevated, row.desktopShellTakesIt, row.shellExecuteAnswer, {}};
        EXPECT_EQ(OpenBookWith(book.c_str(), kFakeCalls), row.result) << row.label;
        EXPECT_EQ(fake.calls, row.calls) << row.label;
    }
    fake = FakePlatform{true, true, 42, {}};
    EXPECT_EQ(OpenBookWith("", kFakeCalls), 0);
    EXPECT_TRUE(fake.calls.empty());
}

}  // namespace
