#pragma once

#include <cstdint>

#include "platform/module.h"

namespace platform {

// A window or control handle (HWND on Windows), opaque to the program.
struct WindowObject;
using WindowHandle = WindowObject*;

using DialogResult = std::intptr_t;  // INT_PTR

// A dialog procedure, as the dialog manager calls it. Return 0 to let the dialog
// manager do its default handling.
using DialogProcedure = DialogResult (*)(WindowHandle dialog, std::uint32_t message,
                                         std::uintptr_t wParam, std::intptr_t lParam);

inline constexpr std::uint32_t kInitDialogMessage = 0x0110;  // WM_INITDIALOG
inline constexpr std::uint32_t kCommandMessage = 0x0111;     // WM_COMMAND

inline constexpr unsigned kButtonUnchecked = 0;  // BST_UNCHECKED
inline constexpr unsigned kButtonChecked = 1;    // BST_CHECKED

inline constexpr int kCancelCommand = 2;  // IDCANCEL: Escape, Alt+F4 and the close box

inline constexpr unsigned kEditChangedNotification = 0x0300;  // EN_CHANGE

// The command id and notification code of a WM_COMMAND message's wParam.
inline int CommandId(std::uintptr_t wParam) { return static_cast<int>(wParam & 0xFFFF); }
inline unsigned CommandNotification(std::uintptr_t wParam) {
    return static_cast<unsigned>((wParam >> 16) & 0xFFFF);
}

// Runs dialog template templateId of module modally, with no owner window, until the
// procedure ends it (DialogBoxParamA). initParam reaches the procedure as the lParam of
// its initialisation message. Returns the result given to EndModalDialog, or -1 when
// the dialog could not be created.
DialogResult ShowModalDialog(ModuleHandle module, int templateId, DialogProcedure procedure,
                             std::intptr_t initParam);

bool EndModalDialog(WindowHandle dialog, DialogResult result);  // EndDialog

unsigned IsDialogButtonChecked(WindowHandle dialog, int controlId);          // IsDlgButtonChecked
bool CheckDialogButton(WindowHandle dialog, int controlId, unsigned state);  // CheckDlgButton
WindowHandle GetDialogItem(WindowHandle dialog, int controlId);              // GetDlgItem
void EnableWindowInput(WindowHandle window, bool enable);                    // EnableWindow

// SetFocus: the keyboard focus to a control, as a dialog procedure gives it while it
// initialises (it then returns 0, so the dialog manager leaves the focus where it is).
void SetKeyboardFocus(WindowHandle window);

// WS_TABSTOP set or cleared on a control. Checking or unchecking a radio button moves its
// tab stop with its check (BM_SETCHECK), so a group left with no answer checked has none.
void SetTabStop(WindowHandle control, bool tabStop);

// The close command of the dialog's system menu greyed, and with it the close box: for a
// dialog that offers no way to be cancelled (EnableMenuItem, SC_CLOSE, MF_GRAYED).
void DisableCloseCommand(WindowHandle dialog);

// Removes from an edit's text every character for which refused is true, the caret kept
// after the same characters; true when any was removed. Characters are UTF-16 code units
// on Windows and UTF-8 bytes on posix: refuse only ASCII, which both hold as themselves,
// so no character of another code page is ever cut in two.
bool RemoveEditCharacters(WindowHandle edit, bool (*refused)(char32_t character));

// The balloon tip of an edit (EM_SHOWBALLOONTIP), with a title and a text from the string
// resources of module; false where the edit shows none, after an alert sound instead.
bool ShowEditBalloonTip(WindowHandle edit, ModuleHandle module, unsigned titleId, unsigned textId);

// EM_SETSEL on an edit control: selects from start to end, in characters; start equal to
// end puts the caret there with nothing selected. -1 as end means the end of the text.
void SetEditSelection(WindowHandle edit, int start, int end);

// GetWindowTextA / SetWindowTextA.
int ReadWindowText(WindowHandle window, char* buffer, int bufferSize);
bool WriteWindowText(WindowHandle window, const char* text);

struct WindowRectangle {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

bool GetWindowRectangle(WindowHandle window,
                        WindowRectangle* rectangle);  // GetWindowRect, screen coordinates
int PrimaryScreenWidth();                             // GetSystemMetrics(SM_CXSCREEN)
int PrimaryScreenHeight();                            // GetSystemMetrics(SM_CYSCREEN)
bool MoveWindowTo(WindowHandle window, int left, int top, int width, int height,
                  bool repaint);  // MoveWindow

}  // namespace platform
