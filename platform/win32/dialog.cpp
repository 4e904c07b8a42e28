#include "platform/dialog.h"

#include <windows.h>

namespace platform {
namespace {

HWND ToHwnd(WindowHandle window) { return reinterpret_cast<HWND>(window); }

WindowHandle FromHwnd(HWND window) { return reinterpret_cast<WindowHandle>(window); }

// What the real dialog procedure needs to reach the program's procedure.
struct DialogBinding {
    DialogProcedure procedure;
    std::intptr_t initParam;
};

// The program's procedure is called through this one, so its signature stays free of
// <windows.h>; the binding is kept in the dialog's DWLP_USER slot from WM_INITDIALOG on.
INT_PTR CALLBACK ForwardingDialogProcedure(HWND dialog, UINT message, WPARAM wParam,
                                           LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        const auto* binding = reinterpret_cast<const DialogBinding*>(lParam);
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        return binding->procedure(FromHwnd(dialog), message, wParam, binding->initParam);
    }
    const auto* binding =
        reinterpret_cast<const DialogBinding*>(GetWindowLongPtrA(dialog, DWLP_USER));
    if (binding == nullptr) return FALSE;  // messages before WM_INITDIALOG
    return binding->procedure(FromHwnd(dialog), message, wParam, lParam);
}

}  // namespace

DialogResult ShowModalDialog(ModuleHandle module, int templateId, DialogProcedure procedure,
                             std::intptr_t initParam) {
    DialogBinding binding{procedure, initParam};
    return DialogBoxParamA(static_cast<HINSTANCE>(module), MAKEINTRESOURCEA(templateId), nullptr,
                           ForwardingDialogProcedure, reinterpret_cast<LPARAM>(&binding));
}

bool EndModalDialog(WindowHandle dialog, DialogResult result) {
    return EndDialog(ToHwnd(dialog), result) != FALSE;
}

unsigned IsDialogButtonChecked(WindowHandle dialog, int controlId) {
    return IsDlgButtonChecked(ToHwnd(dialog), controlId);
}

bool CheckDialogButton(WindowHandle dialog, int controlId, unsigned state) {
    return CheckDlgButton(ToHwnd(dialog), controlId, state) != FALSE;
}

WindowHandle GetDialogItem(WindowHandle dialog, int controlId) {
    return FromHwnd(GetDlgItem(ToHwnd(dialog), controlId));
}

void EnableWindowInput(WindowHandle window, bool enable) {
    EnableWindow(ToHwnd(window), enable ? TRUE : FALSE);
}

void SetKeyboardFocus(WindowHandle window) { SetFocus(ToHwnd(window)); }

void SetEditSelection(WindowHandle edit, int start, int end) {
    SendMessageA(ToHwnd(edit), EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(end));
}

int ReadWindowText(WindowHandle window, char* buffer, int bufferSize) {
    return GetWindowTextA(ToHwnd(window), buffer, bufferSize);
}

bool WriteWindowText(WindowHandle window, const char* text) {
    return SetWindowTextA(ToHwnd(window), text) != FALSE;
}

bool GetWindowRectangle(WindowHandle window, WindowRectangle* rectangle) {
    RECT bounds;
    if (!GetWindowRect(ToHwnd(window), &bounds)) return false;
    *rectangle = WindowRectangle{bounds.left, bounds.top, bounds.right, bounds.bottom};
    return true;
}

int PrimaryScreenWidth() { return GetSystemMetrics(SM_CXSCREEN); }

int PrimaryScreenHeight() { return GetSystemMetrics(SM_CYSCREEN); }

bool MoveWindowTo(WindowHandle window, int left, int top, int width, int height, bool repaint) {
    return MoveWindow(ToHwnd(window), left, top, width, height, repaint ? TRUE : FALSE) != FALSE;
}

}  // namespace platform
