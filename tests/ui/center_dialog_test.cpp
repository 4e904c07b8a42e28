#include "ui/center_dialog.h"

#include <gtest/gtest.h>

namespace {

struct CenterCase {
    platform::WindowRectangle window;
    int screenWidth;
    int screenHeight;
    int left;
    int top;
};

class CenteredPositionTable : public testing::TestWithParam<CenterCase> {};

TEST_P(CenteredPositionTable, PlacesTheDialogAsItAlwaysHas) {
    const CenterCase& c = GetParam();
    const DialogPosition position = CenteredPosition(c.window, c.screenWidth, c.screenHeight);
    EXPECT_EQ(position.left, c.left);
    EXPECT_EQ(position.top, c.top);
}

INSTANTIATE_TEST_SUITE_P(
    Rectangles, CenteredPositionTable,
    testing::Values(
        // The window's own position does not matter, only its size.
        CenterCase{{100, 50, 550, 508}, 1024, 768, 287, 155},
        CenterCase{{0, 0, 451, 459}, 1024, 768, 286, 154},
        // Larger than the screen: halving rounds toward minus infinity, so -5 gives -3.
        CenterCase{{0, 0, 1029, 773}, 1024, 768, -3, -3},
        CenterCase{{0, 0, 1028, 772}, 1024, 768, -2, -2},
        // Sizes are signed 16-bit values: 70000 pixels wide reads as 4464.
        CenterCase{{0, 0, 70000, 100}, 1024, 768, -1720, 334},
        CenterCase{{0, 0, 40000, 100}, 1024, 768, 13280, 334}));

}  // namespace
