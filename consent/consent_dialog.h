#pragma once

#include <cstdint>

#include "platform/dialog.h"

// Runs the consent dialog (template 100) modally; sets ConsentSettings.ConsentGiven from
// the answer checked when the reader presses Continue. Always returns 1: a dialog that
// cannot be created leaves the answer as reset, a refusal.
int ShowConsentDialog();

platform::DialogResult ConsentDialogProc(platform::WindowHandle dialog, std::uint32_t message,
                                         std::uintptr_t wParam, std::intptr_t lParam);

// The steps of the dialog's initialisation and of a change of answer.
void LoadConsentNotice(platform::WindowHandle dialog);
void PresetConsentAnswer(platform::WindowHandle dialog);
void UpdateContinueButton(platform::WindowHandle dialog);
// The keyboard focus to the notice, its caret at the start and nothing selected.
void FocusConsentNotice(platform::WindowHandle dialog);
