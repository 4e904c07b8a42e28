#include "setup/end_of_extraction_dialog.h"

#include <string>

#include "registry/registry_layout.h"
#include "setup/installation_record.h"
#include "setup/open_book.h"
#include "setup/setup_settings.h"
#include "setup/shortcut_maker.h"
#include "ui/center_dialog.h"
#include "ui/module_handles.h"
#include "ui/resource_ids.h"

namespace {

bool IsChecked(platform::WindowHandle dialog, int controlId) {
    return platform::IsDialogButtonChecked(dialog, controlId) == platform::kButtonChecked;
}

unsigned CheckState(bool on) { return on ? platform::kButtonChecked : platform::kButtonUnchecked; }

// Finish: the desktop shortcut first, then the book, each as its option says.
void Finish(platform::WindowHandle dialog) {
    if (IsChecked(dialog, DESKTOP_SHORTCUT_CHECK)) {
        // Longer text is cut to the field; a name that long fits no shortcut path, so
        // the maker then makes nothing rather than a shortcut under a cut name.
        char name[SetupPathText::kCapacity];
        platform::ReadWindowText(platform::GetDialogItem(dialog, SHORTCUT_NAME_EDIT), name,
                                 sizeof name);
        SetupSettings.DesktopShortcutName.Assign(name);
        std::string madePath;
        CreateDesktopShortcut(SetupSettings.TargetFilePath.c_str(),
                              SetupSettings.DesktopShortcutName.c_str(),
                              SetupSettings.IconFilePath.c_str(), &madePath);
        if (!madePath.empty()) RecordMadeShortcut(registry_layout::kDesktopShortcutValue, madePath);
    }
    if (IsChecked(dialog, OPEN_NOW_CHECK)) OpenBook(SetupSettings.TargetFilePath.c_str());
    platform::EndModalDialog(dialog, 1);
}

}  // namespace

int ShowEndOfExtractionDialog() {
    platform::ShowModalDialog(AppInstance, END_OF_EXTRACTION_DIALOG, EndOfExtractionDialogProc, 0);
    return 1;
}

platform::DialogResult EndOfExtractionDialogProc(platform::WindowHandle dialog,
                                                 std::uint32_t message, std::uintptr_t wParam,
                                                 std::intptr_t /*lParam*/) {
    if (message == platform::kInitDialogMessage) {
        SetDesktopShortcutOption(dialog, true);
        SetOpenNowOption(dialog, true);
        CenterDialog(dialog);
    } else if (message == platform::kCommandMessage && platform::CommandNotification(wParam) == 0) {
        switch (platform::CommandId(wParam)) {
            case END_OF_EXTRACTION_FINISH_BUTTON:
                Finish(dialog);
                break;
            case DESKTOP_SHORTCUT_CHECK:  // the box has already changed its own state
                SetDesktopShortcutOption(dialog, IsChecked(dialog, DESKTOP_SHORTCUT_CHECK));
                break;
            case OPEN_NOW_CHECK:
                SetOpenNowOption(dialog, IsChecked(dialog, OPEN_NOW_CHECK));
                break;
            default:  // the cancel command included: Finish is the only way out
                break;
        }
    }
    // FALSE for every message: the dialog manager's default handling applies.
    return 0;
}

void SetDesktopShortcutOption(platform::WindowHandle dialog, bool on) {
    platform::CheckDialogButton(dialog, DESKTOP_SHORTCUT_CHECK, CheckState(on));
    platform::EnableWindowInput(platform::GetDialogItem(dialog, SHORTCUT_NAME_LABEL), on);
    platform::EnableWindowInput(platform::GetDialogItem(dialog, SHORTCUT_NAME_EDIT), on);
    // In both cases, so what the reader typed gives way to the book's proposed name.
    platform::WriteWindowText(platform::GetDialogItem(dialog, SHORTCUT_NAME_EDIT),
                              SetupSettings.DesktopShortcutName.c_str());
}

void SetOpenNowOption(platform::WindowHandle dialog, bool on) {
    platform::CheckDialogButton(dialog, OPEN_NOW_CHECK, CheckState(on));
}
