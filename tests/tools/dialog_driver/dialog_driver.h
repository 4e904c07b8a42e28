#pragma once

#include <windows.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

// Finds a top-level dialog of another process, reads its controls and acts on them as a
// person would, through the window messages that a person's mouse and keyboard cause.
namespace dialog_driver {

// An empty title or a zero process id matches any dialog.
struct DialogQuery {
    std::string title;  // UTF-8, compared whole
    DWORD processId = 0;
};

// A visible top-level dialog (window class "#32770") that matches, or nullptr.
HWND FindDialog(const DialogQuery& query);

// Looks for the dialog until it shows or the timeout passes, and gives up early once
// process (when given) has ended. nullptr when no dialog showed.
HWND WaitForDialog(const DialogQuery& query, std::chrono::milliseconds timeout,
                   HANDLE process = nullptr);

bool IsDialogOpen(HWND dialog);  // still there and visible

enum class CheckState { NotACheckButton, Unchecked, Checked, Indeterminate };

struct ControlState {
    HWND window = nullptr;
    int id = -1;            // -1 for a control without an id
    std::string className;  // in capitals: BUTTON, EDIT, STATIC
    DWORD style = 0;
    bool enabled = false;
    CheckState check = CheckState::NotACheckButton;
    std::string text;        // UTF-8
    RECT screenRectangle{};  // the window rectangle, in pixels on the screen
    RECT clientRectangle{};  // the same, relative to the dialog's client area
};

struct DialogState {
    std::string title;  // UTF-8
    DWORD style = 0;
    RECT screenRectangle{};
    RECT clientRectangle{};              // the client area: left and top are 0
    std::vector<ControlState> controls;  // in creation order, which is the template's
};

DialogState ReadDialog(HWND dialog);

// Pixels per 4 horizontal and per 8 vertical dialog units.
struct DialogBaseUnits {
    int horizontal = 0;
    int vertical = 0;
};

// A dialog's base units cannot be asked of another process (MapDialogRect refuses a
// window of another process), so they are measured on a hidden twin made in this
// process from the same template, found by title among the dialog templates of the
// dialog's program. Nothing when no template there has that title.
std::optional<DialogBaseUnits> FindDialogBaseUnits(HWND dialog);

struct DialogUnitRectangle {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

DialogUnitRectangle ToDialogUnits(const RECT& pixels, const DialogBaseUnits& baseUnits);

// How an edit stands before a reader: its selection (EM_GETSEL, in characters) and the
// first line it shows (EM_GETFIRSTVISIBLELINE). Nothing when the dialog has no such edit
// or does not answer.
struct EditView {
    DWORD selectionStart = 0;
    DWORD selectionEnd = 0;
    LRESULT firstVisibleLine = 0;
};
std::optional<EditView> ReadEditView(HWND dialog, int controlId);

// The window that holds the keyboard focus in the dialog's thread (GetGUIThreadInfo), or
// nullptr when none does.
HWND FocusedWindow(HWND dialog);

// Each action returns what kept it from reaching the dialog; empty when it got there.
// As with a person's mouse, clicking a disabled or hidden control does nothing, and so
// does typing into a disabled edit: that is no problem.
std::string Click(HWND dialog, int controlId);
std::string TypeText(HWND dialog, int controlId, const std::string& text);
std::string SendCancel(HWND dialog);         // the IDCANCEL command, as Escape sends it
std::string CloseWithCloseBox(HWND dialog);  // SC_CLOSE, as the close box and Alt+F4 send it
// The Alt+F4 keystroke itself, as the keyboard delivers it; the window manager of the
// dialog turns it into the close command. Returns once the dialog had time to act on it.
std::string PressAltF4(HWND dialog);

// Real key presses (SendInput) to the dialog, brought to the foreground first: its thread
// takes them from its input queue, so the dialog manager moves the focus, presses buttons
// and finds access keys as it does for a person. Keys: "Tab", "Shift+Tab", "Enter",
// "Space", "Escape", "Up", "Down", "Left", "Right", "Alt+F4", and "Alt+" with a letter or
// a digit. Returns once the dialog had time to act on them; only one dialog at a time may
// be driven so, as they share the one keyboard.
std::string PressKey(HWND dialog, const std::string& key);
// Types text as key presses of its characters (VK_PACKET), as an input method does.
std::string TypeOnKeyboard(HWND dialog, const std::string& text);

// The control ids in tab order (GetNextDlgTabItem), from the first tab stop round to it
// again.
std::vector<int> TabCycle(HWND dialog);

}  // namespace dialog_driver
