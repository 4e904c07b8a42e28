#pragma once

#include "platform/dialog.h"

// Where a window goes when centred on a screen: its size kept, as signed 16-bit values.
struct DialogPosition {
    int left;
    int top;
    int width;
    int height;
};

DialogPosition CenteredPosition(const platform::WindowRectangle& window, int screenWidth,
                                int screenHeight);

// Moves the dialog to the middle of the primary screen, keeping its size. Both dialogs
// call it while they initialise.
void CenterDialog(platform::WindowHandle dialog);
