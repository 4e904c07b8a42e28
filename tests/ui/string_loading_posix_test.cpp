// What the posix LoadStringResource settles where Windows leaves it open: a buffer of
// size 0 (LoadStringA must not get one; Wine answers -1) and a cut inside a character
// of the UTF-8 code page.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/resources.h"
#include "tests/ui/built_resources.h"
#include "ui/resource_ids.h"

namespace {

TEST(PosixStringLoading, LoadsTheStoredUtf8Text) {
    std::string stored;
    ASSERT_TRUE(ReadBuiltString(CONSENT_NOTICE_STRING, &stored));
    char buffer[4096];
    EXPECT_EQ(platform::LoadStringResource(BuiltProgramModule(), CONSENT_NOTICE_STRING, buffer,
                                           sizeof buffer),
              static_cast<int>(stored.size()));
    EXPECT_EQ(buffer, stored);
}

TEST(PosixStringLoading, ABufferOfNoBytesGetsNothing) {
    char buffer[4] = "X";
    EXPECT_EQ(platform::LoadStringResource(BuiltProgramModule(), CONSENT_NOTICE_STRING, buffer, 0),
              0);
    EXPECT_EQ(buffer[0], 'X');
    EXPECT_EQ(platform::LoadStringResource(BuiltProgramModule(), CONSENT_NOTICE_STRING, buffer, -5),
              0);
}

TEST(PosixStringLoading, ACutNeverSplitsACharacter) {
    std::string stored;
    ASSERT_TRUE(ReadBuiltString(CONSENT_NOTICE_STRING, &stored));
    const std::size_t accent = stored.find("é");  // two bytes
    ASSERT_NE(accent, std::string::npos);
    // Room for one byte of the é: it is left out whole.
    char buffer[64];
    ASSERT_LT(accent + 2, sizeof buffer);
    EXPECT_EQ(platform::LoadStringResource(BuiltProgramModule(), CONSENT_NOTICE_STRING, buffer,
                                           static_cast<int>(accent + 2)),
              static_cast<int>(accent));
    EXPECT_EQ(std::string(buffer), stored.substr(0, accent));
    // Room for both bytes: it is in.
    EXPECT_EQ(platform::LoadStringResource(BuiltProgramModule(), CONSENT_NOTICE_STRING, buffer,
                                           static_cast<int>(accent + 3)),
              static_cast<int>(accent + 2));
}

}  // namespace
