#include "platform/dialog.h"

#include <windows.h>

#include <commctrl.h>

#include <string>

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

void SetTabStop(WindowHandle control, bool tabStop) {
    const LONG_PTR style = GetWindowLongPtrW(ToHwnd(control), GWL_STYLE);
    SetWindowLongPtrW(ToHwnd(control), GWL_STYLE,
                      tabStop ? style | WS_TABSTOP : style & ~static_cast<LONG_PTR>(WS_TABSTOP));
}

void DisableCloseCommand(WindowHandle dialog) {
    EnableMenuItem(GetSystemMenu(ToHwnd(dialog), FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
}

// In UTF-16, whatever the ANSI code page: a double-byte character's second byte may be a
// backslash or a bar, which the ANSI text would show as one.
bool RemoveEditCharacters(WindowHandle edit, bool (*refused)(char32_t character)) {
    HWND window = ToHwnd(edit);
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(window, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    std::wstring kept;
    DWORD keptStart = start;
    DWORD keptEnd = end;
    for (std::size_t index = 0; index < text.size(); ++index) {
        if (!refused(static_cast<char32_t>(text[index]))) {
            kept += text[index];
            continue;
        }
        if (index < start) --keptStart;
        if (index < end) --keptEnd;
    }
    if (kept.size() == text.size()) return false;
    SetWindowTextW(window, kept.c_str());
    SendMessageW(window, EM_SETSEL, keptStart, keptEnd);
    return true;
}

namespace {

// A string resource in UTF-16, so its French survives any ANSI code page.
std::wstring WideStringResource(ModuleHandle module, unsigned id) {
    const wchar_t* stored = nullptr;
    // A length of 0 asks for the resource's own read-only text, which holds no NUL.
    const int length =
        LoadStringW(static_cast<HINSTANCE>(module), id, reinterpret_cast<LPWSTR>(&stored), 0);
    return length > 0 && stored != nullptr ? std::wstring(stored, static_cast<std::size_t>(length))
                                           : std::wstring();
}

}  // namespace

bool ShowEditBalloonTip(WindowHandle edit, ModuleHandle module, unsigned titleId, unsigned textId) {
    const std::wstring title = WideStringResource(module, titleId);
    const std::wstring text = WideStringResource(module, textId);
    EDITBALLOONTIP tip = {};
    tip.cbStruct = sizeof tip;
    tip.pszTitle = title.c_str();
    tip.pszText = text.c_str();
    tip.ttiIcon = TTI_ERROR;
    // Only the common controls of version 6 show it; the edit of user32 answers FALSE.
    if (SendMessageW(ToHwnd(edit), EM_SHOWBALLOONTIP, 0, reinterpret_cast<LPARAM>(&tip))) {
        return true;
    }
    MessageBeep(MB_OK);
    return false;
}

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
