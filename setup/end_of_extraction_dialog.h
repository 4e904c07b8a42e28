#pragma once

#include <cstdint>

#include "platform/dialog.h"

// Runs the end-of-extraction dialog (template 101) modally until the reader presses
// Finish, which makes the desktop shortcut and opens the book as the two options say.
// Always returns 1: a dialog that cannot be created does neither.
int ShowEndOfExtractionDialog();

// What Finish does with the dialog's options as they open, for a silent run: the desktop
// shortcut under the book's proposed name, but no book opened, since nobody is there to
// read it. Always returns 1.
int FinishWithoutDialog();

platform::DialogResult EndOfExtractionDialogProc(platform::WindowHandle dialog,
                                                 std::uint32_t message, std::uintptr_t wParam,
                                                 std::intptr_t lParam);

// Checks or unchecks the desktop option, enables or disables the name field and its
// label with it, and puts SetupSettings.DesktopShortcutName back into the field.
void SetDesktopShortcutOption(platform::WindowHandle dialog, bool on);
void SetOpenNowOption(platform::WindowHandle dialog, bool on);
