/*
 * Checks ModeNumber against a table of texts: leading whitespace and one sign are accepted, digits
 * are read up to the first other character, text without digits gives 0, and values past the int
 * range are pinned to its limits.
 */
#include <gtest/gtest.h>

#include "launch/launcher.h"

namespace {

// One row: the text handed to ModeNumber and the int it must return.
struct ModeCase {
    const char* text;
    int number;
};

class ModeNumberTable : public testing::TestWithParam<ModeCase> {};

TEST_P(ModeNumberTable, ConvertsLikeTheDecimalReader) {
    // The text is streamed into the failure message so a failing row names itself.
    EXPECT_EQ(ModeNumber(GetParam().text), GetParam().number) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ModeNumberTable,
    testing::Values(ModeCase{"3", 3}, ModeCase{"2x", 2}, ModeCase{"02", 2}, ModeCase{"+2", 2},
                    ModeCase{"-1", -1}, ModeCase{" \t\n\v\f\r1", 1}, ModeCase{"abc", 0},
                    ModeCase{"", 0}, ModeCase{"+", 0}, ModeCase{"- 1", 0},
                    ModeCase{"2147483647", 2147483647}, ModeCase{"-2147483648", -2147483647 - 1},
                    // Beyond 32 bits the number saturates instead of wrapping onto a mode:
                    // 4294967297 would wrap to 1, 4294967299 to 3.
                    ModeCase{"4294967297", 2147483647}, ModeCase{"4294967299", 2147483647},
                    ModeCase{"-4294967297", -2147483647 - 1},
                    ModeCase{"99999999999999999999999999", 2147483647}));

}  // namespace
