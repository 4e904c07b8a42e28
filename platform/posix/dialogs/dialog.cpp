/*
 * Implements the platform's dialog and window calls on top of DialogHost. Each call first maps its
 * handle to a host through DialogHost::Owner, which refuses any handle that is not currently live,
 * and calls meant only for the dialog itself also check IsDialog. An unknown handle yields false,
 * null, unchecked, empty text or no effect. Modal dialogs are found by template id in the
 * program's resource tables and run by RunModalDialog. Nothing is drawn, so text, state and
 * geometry exist only in the host.
 */
#include "platform/dialog.h"

#include <limits>
#include <string>

#include "platform/posix/dialogs/dialog_host.h"
#include "platform/posix/resources/resource_tables.h"
#include "platform/posix/resources/resource_text.h"

namespace platform {
namespace {

using posix_dialogs::ControlState;
using posix_dialogs::DialogHost;

// Sums of a caller's coordinates that cannot overflow.
int ClampedSum(int start, int extent) {
    // Widened to long long so that adding two ints cannot overflow before the clamp; a start of
    // INT_MAX - 10 with an extent of 20 gives INT_MAX.
    const long long sum = static_cast<long long>(start) + extent;
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

}  // namespace

// The posix build has one module: every handle names the program's own templates.
DialogResult ShowModalDialog(ModuleHandle, int templateId, DialogProcedure procedure,
                             std::intptr_t initParam) {
    const posix_resources::DialogTemplate* dialogTemplate =
        posix_resources::FindDialogTemplate(templateId);
    // A missing template or null procedure gives -1, the same value RunModalDialog returns on
    // failure.
    if (dialogTemplate == nullptr || procedure == nullptr) return -1;
    return posix_dialogs::RunModalDialog(*dialogTemplate, procedure, initParam);
}

bool EndModalDialog(WindowHandle dialog, DialogResult result) {
    DialogHost* host = DialogHost::Owner(dialog);
    if (host == nullptr || !host->IsDialog(dialog)) return false;
    // End only records the result; a second End on the same host is ignored, so the first result
    // stands.
    host->End(result);
    return true;
}

unsigned IsDialogButtonChecked(WindowHandle dialog, int controlId) {
    DialogHost* host = DialogHost::Owner(dialog);
    if (host == nullptr || !host->IsDialog(dialog)) return kButtonUnchecked;
    const ControlState* control = host->FindControl(controlId);
    // The state is 0, 1 or 2, as SetCheckState clamps it to what the button holds.
    return control == nullptr ? kButtonUnchecked : control->checkState;
}

bool CheckDialogButton(WindowHandle dialog, int controlId, unsigned state) {
    DialogHost* host = DialogHost::Owner(dialog);
    if (host == nullptr || !host->IsDialog(dialog)) return false;
    ControlState* control = host->FindControl(controlId);
    if (control == nullptr) return false;
    // SetCheckState ignores controls that are not check boxes or radio buttons, yet the call still
    // returns true for them.
    host->SetCheckState(control, state);
    return true;
}

WindowHandle GetDialogItem(WindowHandle dialog, int controlId) {
    DialogHost* host = DialogHost::Owner(dialog);
    if (host == nullptr || !host->IsDialog(dialog)) return nullptr;
    ControlState* control = host->FindControl(controlId);
    // The handle is the address of the control's window member, which stays valid because the
    // controls never move once the host is built.
    return control == nullptr ? nullptr : &control->window;
}

void EnableWindowInput(WindowHandle window, bool enable) {
    // For the dialog handle itself the host keeps no enabled state, so this has no effect on it.
    if (DialogHost* host = DialogHost::Owner(window)) host->SetEnabled(window, enable);
}

void SetKeyboardFocus(WindowHandle window) {
    if (DialogHost* host = DialogHost::Owner(window)) host->SetFocus(window);
}

void SetTabStop(WindowHandle control, bool tabStop) {
    if (DialogHost* host = DialogHost::Owner(control)) host->SetTabStop(control, tabStop);
}

void DisableCloseCommand(WindowHandle dialog) {
    DialogHost* host = DialogHost::Owner(dialog);
    if (host != nullptr && host->IsDialog(dialog)) host->DisableClose();
}

bool RemoveEditCharacters(WindowHandle edit, bool (*refused)(char32_t character)) {
    DialogHost* host = DialogHost::Owner(edit);
    // Also false when the edit held no refused character, since nothing changed.
    return host != nullptr && refused != nullptr && host->RemoveCharacters(edit, refused);
}

// The terminal shows it under the field, until the next key.
bool ShowEditBalloonTip(WindowHandle edit, ModuleHandle, unsigned titleId, unsigned textId) {
    DialogHost* host = DialogHost::Owner(edit);
    if (host == nullptr) return false;
    // A missing string resource reads as empty text, and ShowTip shows the text alone when the
    // title is empty.
    const auto text = [](unsigned id) {
        const posix_resources::StringResource* resource = posix_resources::FindStringResource(id);
        return std::string(resource != nullptr ? resource->text : "");
    };
    host->ShowTip(edit, text(titleId), text(textId));
    return true;
}

void SetEditSelection(WindowHandle edit, int start, int end) {
    if (DialogHost* host = DialogHost::Owner(edit)) host->SetSelection(edit, start, end);
}

int ReadWindowText(WindowHandle window, char* buffer, int bufferSize) {
    DialogHost* host = DialogHost::Owner(window);
    // The dialog's own handle reads as its title; an unknown handle reads as empty text.
    const std::string text = host == nullptr ? std::string() : host->WindowText(window);
    return posix_resources::CopyTextToBuffer(text.data(), text.size(), buffer, bufferSize);
}

bool WriteWindowText(WindowHandle window, const char* text) {
    DialogHost* host = DialogHost::Owner(window);
    if (host == nullptr) return false;
    // A null text is written as empty; for an edit, the host also sends the text-changed
    // notification.
    host->SetWindowText(window, text == nullptr ? "" : text);
    return true;
}

bool GetWindowRectangle(WindowHandle window, WindowRectangle* rectangle) {
    DialogHost* host = DialogHost::Owner(window);
    if (host == nullptr || rectangle == nullptr) return false;
    *rectangle = host->ScreenRectangle(window);
    return true;
}

// A fixed virtual screen size, independent of any real display.
int PrimaryScreenWidth() { return posix_dialogs::kScreenWidth; }

int PrimaryScreenHeight() { return posix_dialogs::kScreenHeight; }

// Nothing is drawn, so repainting has nothing to do.
bool MoveWindowTo(WindowHandle window, int left, int top, int width, int height, bool) {
    DialogHost* host = DialogHost::Owner(window);
    if (host == nullptr) return false;
    // Width and height become right and bottom edges; the host stores a control's rectangle in
    // client coordinates and the dialog's in screen coordinates.
    host->Move(window,
               WindowRectangle{left, top, ClampedSum(left, width), ClampedSum(top, height)});
    return true;
}

}  // namespace platform
