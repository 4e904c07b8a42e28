#include "consent/consent_dialog.h"

#include "consent/consent_settings.h"
#include "platform/diagnostics.h"
#include "platform/resources.h"
#include "registry/reg_key.h"
#include "registry/registry_layout.h"
#include "ui/center_dialog.h"
#include "ui/module_handles.h"
#include "ui/resource_ids.h"

namespace {

bool IsChecked(platform::WindowHandle dialog, int controlId) {
    return platform::IsDialogButtonChecked(dialog, controlId) == platform::kButtonChecked;
}

void SetAnswerButtons(platform::WindowHandle dialog, unsigned yes, unsigned no) {
    platform::CheckDialogButton(dialog, CONSENT_YES_BUTTON, yes);
    platform::CheckDialogButton(dialog, CONSENT_NO_BUTTON, no);
}

}  // namespace

int ShowConsentDialog() {
    if (platform::ShowModalDialog(AppInstance, CONSENT_DIALOG, ConsentDialogProc, 0) == -1) {
        platform::ReportRefusal("consent dialog not shown: counted as declined");
    } else {
        platform::ReportDone(ConsentSettings.ConsentGiven != 0
                                 ? "consent dialog: the reader accepted"
                                 : "consent dialog: the reader declined");
    }
    return 1;
}

platform::DialogResult ConsentDialogProc(platform::WindowHandle dialog, std::uint32_t message,
                                         std::uintptr_t wParam, std::intptr_t /*lParam*/) {
    if (message == platform::kInitDialogMessage) {
        LoadConsentNotice(dialog);
        PresetConsentAnswer(dialog);
        UpdateContinueButton(dialog);
        CenterDialog(dialog);
        // Nothing but Continue ends the dialog: its close box says so.
        platform::DisableCloseCommand(dialog);
        FocusConsentNotice(dialog);
    } else if (message == platform::kCommandMessage && platform::CommandNotification(wParam) == 0) {
        switch (platform::CommandId(wParam)) {
            case CONSENT_CONTINUE_BUTTON:
                if (IsChecked(dialog, CONSENT_YES_BUTTON)) {
                    ConsentSettings.ConsentGiven = 1;
                } else if (IsChecked(dialog, CONSENT_NO_BUTTON)) {
                    ConsentSettings.ConsentGiven = 0;
                }
                platform::EndModalDialog(dialog, 1);
                break;
            case CONSENT_YES_BUTTON:
            case CONSENT_NO_BUTTON:
                UpdateContinueButton(dialog);
                break;
            default:  // the cancel command included: the dialog has no cancel path
                break;
        }
    }
    // Zero for every message: the dialog manager's default handling applies, and after
    // initialisation it leaves the focus where FocusConsentNotice put it.
    return 0;
}

void LoadConsentNotice(platform::WindowHandle dialog) {
    char notice[4096];
    if (platform::LoadStringResource(ResourceModule, CONSENT_NOTICE_STRING, notice,
                                     sizeof notice) == 0) {
        notice[0] = '\0';
    }
    platform::WriteWindowText(platform::GetDialogItem(dialog, CONSENT_NOTICE_EDIT), notice);
}

// The reader starts on the notice's first line. Given the focus by the dialog manager, the
// edit would select all its text and scroll to the end of it.
void FocusConsentNotice(platform::WindowHandle dialog) {
    const platform::WindowHandle notice = platform::GetDialogItem(dialog, CONSENT_NOTICE_EDIT);
    platform::SetKeyboardFocus(notice);
    platform::SetEditSelection(notice, 0, 0);
}

void PresetConsentAnswer(platform::WindowHandle dialog) {
    std::uint32_t lastAnswer = 0;
    bool known = false;
    {
        RegKey referrals;
        if (registry_layout::OpenReferralsKeyToRead(referrals) == platform::kRegistrySuccess) {
            known = referrals.QueryDword(registry_layout::kLastReaderTrackValue, &lastAnswer) ==
                    platform::kRegistrySuccess;
        }
    }
    // Only 0 and 1 are ever stored; any other value preselects nothing, so a tampered
    // value never shows both answers checked.
    if (known && lastAnswer == 1) {
        SetAnswerButtons(dialog, platform::kButtonChecked, platform::kButtonUnchecked);
    } else if (known && lastAnswer == 0) {
        SetAnswerButtons(dialog, platform::kButtonUnchecked, platform::kButtonChecked);
    } else {
        SetAnswerButtons(dialog, platform::kButtonUnchecked, platform::kButtonUnchecked);
        // Unchecking took both answers' tab stops: give the group its entry back, or Tab
        // could never reach an answer while Continue waits, disabled, for one.
        platform::SetTabStop(platform::GetDialogItem(dialog, CONSENT_YES_BUTTON), true);
    }
}

void UpdateContinueButton(platform::WindowHandle dialog) {
    const bool answered =
        IsChecked(dialog, CONSENT_YES_BUTTON) || IsChecked(dialog, CONSENT_NO_BUTTON);
    platform::EnableWindowInput(platform::GetDialogItem(dialog, CONSENT_CONTINUE_BUTTON), answered);
}
