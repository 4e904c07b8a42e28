#include "setup/end_of_extraction_dialog.h"

#include <string>

#include "platform/diagnostics.h"
#include "registry/registry_layout.h"
#include "settings/silent_option.h"
#include "setup/installation_record.h"
#include "setup/open_book.h"
#include "setup/setup_settings.h"
#include "setup/shortcut_maker.h"
#include "ui/center_dialog.h"
#include "ui/file_name_characters.h"
#include "ui/module_handles.h"
#include "ui/resource_ids.h"

namespace {

bool IsChecked(platform::WindowHandle dialog, int controlId) {
    return platform::IsDialogButtonChecked(dialog, controlId) == platform::kButtonChecked;
}

unsigned CheckState(bool on) { return on ? platform::kButtonChecked : platform::kButtonUnchecked; }

// Set while the program itself puts a name into the field: what the field then refuses was
// never typed, and calls for no tip.
bool WritingProposedName = false;

// The field refuses what no file name may hold as it comes in, typed or pasted, and says
// which characters those are.
void RefuseForbiddenCharacters(platform::WindowHandle dialog) {
    const platform::WindowHandle field = platform::GetDialogItem(dialog, SHORTCUT_NAME_EDIT);
    if (platform::RemoveEditCharacters(field, IsRefusedInFileName) && !WritingProposedName) {
        platform::ShowEditBalloonTip(field, ResourceModule, SHORTCUT_NAME_TIP_TITLE_STRING,
                                     SHORTCUT_NAME_TIP_STRING);
    }
}

// The book's uninstaller cannot know the name the shortcut got: the book's entry keeps it.
void MakeAndRecordDesktopShortcut() {
    std::string madePath;
    CreateDesktopShortcut(SetupSettings.TargetFilePath.c_str(),
                          SetupSettings.DesktopShortcutName.c_str(),
                          SetupSettings.IconFilePath.c_str(), &madePath);
    if (!madePath.empty()) RecordMadeShortcut(registry_layout::kDesktopShortcutValue, madePath);
}

// Finish: the desktop shortcut first, then the book, each as its option says.
void Finish(platform::WindowHandle dialog) {
    if (IsChecked(dialog, DESKTOP_SHORTCUT_CHECK)) {
        // Longer text is cut to the field; a name that long fits no shortcut path, so
        // the maker then makes nothing rather than a shortcut under a cut name.
        char name[SetupPathText::kCapacity];
        platform::ReadWindowText(platform::GetDialogItem(dialog, SHORTCUT_NAME_EDIT), name,
                                 sizeof name);
        // The shortcut under the name the reader sees on the desktop, where Windows would
        // not show the dots and blanks at its end.
        name[LengthWithoutTrailingDotsAndBlanks(name)] = '\0';
        SetupSettings.DesktopShortcutName.Assign(name);
        platform::ReportDone(
            SetupSettings.DesktopShortcutName.empty()
                ? std::string("end-of-extraction dialog: a desktop shortcut asked for, unnamed")
                : "end-of-extraction dialog: a desktop shortcut named \"" +
                      std::string(SetupSettings.DesktopShortcutName.c_str()) + "\" asked for");
        MakeAndRecordDesktopShortcut();
    } else {
        platform::ReportSkipped("desktop shortcut: the reader unchecked it");
    }
    if (IsChecked(dialog, OPEN_NOW_CHECK)) {
        OpenBook(SetupSettings.TargetFilePath.c_str());
    } else {
        platform::ReportSkipped("opening the book: the reader unchecked it");
    }
    platform::EndModalDialog(dialog, 1);
}

}  // namespace

int ShowEndOfExtractionDialog() {
    if (platform::ShowModalDialog(AppInstance, END_OF_EXTRACTION_DIALOG, EndOfExtractionDialogProc,
                                  0) == -1) {
        platform::ReportRefusal(
            "end-of-extraction dialog not shown: no desktop shortcut, the book not opened");
    }
    return 1;
}

int FinishWithoutDialog() {
    ReportSilentRun("the desktop shortcut is made, the book is not opened");
    MakeAndRecordDesktopShortcut();
    return 1;
}

platform::DialogResult EndOfExtractionDialogProc(platform::WindowHandle dialog,
                                                 std::uint32_t message, std::uintptr_t wParam,
                                                 std::intptr_t /*lParam*/) {
    if (message == platform::kInitDialogMessage) {
        SetDesktopShortcutOption(dialog, true);
        SetOpenNowOption(dialog, true);
        CenterDialog(dialog);
        // Nothing but Finish ends the dialog: its close box says so.
        platform::DisableCloseCommand(dialog);
        // The reader starts on the first option, as the dialog reads.
        platform::SetKeyboardFocus(platform::GetDialogItem(dialog, DESKTOP_SHORTCUT_CHECK));
    } else if (message == platform::kCommandMessage &&
               platform::CommandNotification(wParam) == platform::kEditChangedNotification) {
        if (platform::CommandId(wParam) == SHORTCUT_NAME_EDIT) RefuseForbiddenCharacters(dialog);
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
    // FALSE for every message: the dialog manager's default handling applies, and after
    // initialisation it leaves the focus where the procedure put it.
    return 0;
}

void SetDesktopShortcutOption(platform::WindowHandle dialog, bool on) {
    platform::CheckDialogButton(dialog, DESKTOP_SHORTCUT_CHECK, CheckState(on));
    platform::EnableWindowInput(platform::GetDialogItem(dialog, SHORTCUT_NAME_LABEL), on);
    platform::EnableWindowInput(platform::GetDialogItem(dialog, SHORTCUT_NAME_EDIT), on);
    // In both cases, so what the reader typed gives way to the book's proposed name; the
    // field shows it without what no file name may hold.
    WritingProposedName = true;
    platform::WriteWindowText(platform::GetDialogItem(dialog, SHORTCUT_NAME_EDIT),
                              SetupSettings.DesktopShortcutName.c_str());
    WritingProposedName = false;
}

void SetOpenNowOption(platform::WindowHandle dialog, bool on) {
    platform::CheckDialogButton(dialog, OPEN_NOW_CHECK, CheckState(on));
}
