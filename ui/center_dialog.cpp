#include "ui/center_dialog.h"

namespace {

// Window sizes and positions travel as signed 16-bit values.
int ToSigned16(long long value) {
    const int low = static_cast<int>(value & 0xFFFF);
    return low >= 0x8000 ? low - 0x10000 : low;
}

// Halving with the sign kept: toward minus infinity, so -5 gives -3.
int HalfRoundedDown(int value) { return value >= 0 ? value / 2 : -((1 - value) / 2); }

}  // namespace

DialogPosition CenteredPosition(const platform::WindowRectangle& window, int screenWidth,
                                int screenHeight) {
    DialogPosition position{};
    position.width = ToSigned16(static_cast<long long>(window.right) - window.left);
    position.height = ToSigned16(static_cast<long long>(window.bottom) - window.top);
    position.left = ToSigned16(HalfRoundedDown(screenWidth - position.width));
    position.top = ToSigned16(HalfRoundedDown(screenHeight - position.height));
    return position;
}

void CenterDialog(platform::WindowHandle dialog) {
    platform::WindowRectangle window;
    // Without its rectangle there is nothing to centre, and no size to keep.
    if (!platform::GetWindowRectangle(dialog, &window)) return;
    const DialogPosition position =
        CenteredPosition(window, platform::PrimaryScreenWidth(), platform::PrimaryScreenHeight());
    platform::MoveWindowTo(dialog, position.left, position.top, position.width, position.height,
                           true);
}
