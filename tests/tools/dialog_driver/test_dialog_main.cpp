// test-dialog: a dialog that behaves like the program's own where the driver needs it.
// Finish (1) is enabled only while a radio button is checked; the cancel command is
// counted but leaves the dialog open; Finish ends it with an exit code that tells what
// the driver did:
//   1 first radio + 2 second radio + 4 check box, + 10 per cancel command and + 100 per
//   change of either edit's text (each count at most 9).
// With "--no-dialog" it exits with 7 and shows nothing.
#include <windows.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr int kTemplate = 100;
constexpr int kFinish = 1;
constexpr int kFirstChoice = 1001;
constexpr int kSecondChoice = 1002;
constexpr int kCheckBox = 1003;
constexpr int kLineEdit = 1004;
constexpr int kNotesEdit = 1005;
constexpr int kNoDialogExitCode = 7;

int cancelCount = 0;
int changeCount = 0;

bool IsChecked(HWND dialog, int controlId) {
    return IsDlgButtonChecked(dialog, controlId) == BST_CHECKED;
}

void UpdateFinishButton(HWND dialog) {
    const bool chosen = IsChecked(dialog, kFirstChoice) || IsChecked(dialog, kSecondChoice);
    EnableWindow(GetDlgItem(dialog, kFinish), chosen);
}

int Outcome(HWND dialog) {
    const int states = (IsChecked(dialog, kFirstChoice) ? 1 : 0) +
                       (IsChecked(dialog, kSecondChoice) ? 2 : 0) +
                       (IsChecked(dialog, kCheckBox) ? 4 : 0);
    return states + 10 * std::min(cancelCount, 9) + 100 * std::min(changeCount, 9);
}

INT_PTR CALLBACK TestDialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        SetDlgItemTextW(dialog, kNotesEdit, L"ligne 1\r\nligne 2");
        UpdateFinishButton(dialog);
    } else if (message == WM_COMMAND) {
        const int controlId = LOWORD(wParam);
        const int notification = HIWORD(wParam);
        if (notification == EN_CHANGE && (controlId == kLineEdit || controlId == kNotesEdit)) {
            ++changeCount;
        } else if (notification == BN_CLICKED) {
            if (controlId == IDCANCEL) ++cancelCount;
            if (controlId == kFirstChoice || controlId == kSecondChoice) UpdateFinishButton(dialog);
            if (controlId == kFinish) EndDialog(dialog, Outcome(dialog));
        }
    }
    return FALSE;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
    if (std::strstr(commandLine, "--no-dialog") != nullptr) return kNoDialogExitCode;
    return static_cast<int>(
        DialogBoxParamW(instance, MAKEINTRESOURCEW(kTemplate), nullptr, TestDialogProcedure, 0));
}
