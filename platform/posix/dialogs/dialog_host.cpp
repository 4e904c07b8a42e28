#include "platform/posix/dialogs/dialog_host.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "common/ascii_text.h"
#include "platform/posix/resources/resource_styles.h"

namespace platform::posix_dialogs {
namespace {

namespace styles = platform::posix_resources;

// Base units of an 8-point dialog font at 96 dots per inch: a dialog unit is a quarter
// of the width and an eighth of the height of them.
constexpr int kBaseUnitWidth = 6;
constexpr int kBaseUnitHeight = 13;
constexpr int kFrameThickness = 3;  // a modal frame, each side
constexpr int kCaptionHeight = 19;

// Handles of every open dialog and control, so a stale or foreign handle is refused
// rather than followed.
std::unordered_set<const WindowObject*>& LiveWindows() {
    static std::unordered_set<const WindowObject*> windows;
    return windows;
}

int HorizontalPixels(int dialogUnits) {
    return static_cast<int>(std::lround(dialogUnits * kBaseUnitWidth / 4.0));
}

int VerticalPixels(int dialogUnits) {
    return static_cast<int>(std::lround(dialogUnits * kBaseUnitHeight / 8.0));
}

bool IsAutomatic(std::uint32_t style) {
    const std::uint32_t kind = style & styles::kButtonKindMask;
    return kind == styles::kAutomaticCheckBox || kind == styles::kAutomaticThreeStateBox ||
           kind == styles::kAutomaticRadioButton;
}

}  // namespace

ControlKind KindOfControl(const char* className, std::uint32_t style) {
    if (EqualsIgnoringAsciiCase(className, "EDIT")) return ControlKind::Edit;
    if (EqualsIgnoringAsciiCase(className, "STATIC")) return ControlKind::Static;
    if (!EqualsIgnoringAsciiCase(className, "BUTTON")) return ControlKind::Other;
    switch (style & styles::kButtonKindMask) {
        case styles::kPushButton:
        case styles::kDefaultPushButton:
            return ControlKind::PushButton;
        case styles::kCheckBox:
        case styles::kAutomaticCheckBox:
        case styles::kThreeStateBox:
        case styles::kAutomaticThreeStateBox:
            return ControlKind::CheckBox;
        case styles::kRadioButton:
        case styles::kAutomaticRadioButton:
            return ControlKind::RadioButton;
        case styles::kGroupBox:
            return ControlKind::GroupBox;
        default:
            return ControlKind::Other;
    }
}

DialogHost::DialogHost(const posix_resources::DialogTemplate& dialogTemplate,
                       DialogProcedure procedure)
    : templateId_(dialogTemplate.id),
      procedure_(procedure),
      title_(dialogTemplate.title),
      style_(dialogTemplate.style),
      window_{this, -1} {
    const int captionHeight =
        (style_ & styles::kCaptionStyle) == styles::kCaptionStyle ? kCaptionHeight : 0;
    rectangle_.left = HorizontalPixels(dialogTemplate.x);
    rectangle_.top = VerticalPixels(dialogTemplate.y);
    rectangle_.right =
        rectangle_.left + HorizontalPixels(dialogTemplate.width) + 2 * kFrameThickness;
    rectangle_.bottom = rectangle_.top + VerticalPixels(dialogTemplate.height) + captionHeight +
                        2 * kFrameThickness;

    controls_.reserve(static_cast<std::size_t>(dialogTemplate.controlCount));
    for (int index = 0; index < dialogTemplate.controlCount; ++index) {
        const posix_resources::DialogControl& source = dialogTemplate.controls[index];
        ControlState control{};
        control.id = source.id;
        control.className = source.className;
        control.kind = KindOfControl(source.className, source.style);
        control.style = source.style;
        control.text = source.text;
        control.enabled = (source.style & styles::kDisabledStyle) == 0;
        control.bounds.left = HorizontalPixels(source.x);
        control.bounds.top = VerticalPixels(source.y);
        control.bounds.right = control.bounds.left + HorizontalPixels(source.width);
        control.bounds.bottom = control.bounds.top + VerticalPixels(source.height);
        control.window = WindowObject{this, index};
        controls_.push_back(control);
    }
    // Registered once the vector no longer moves.
    LiveWindows().insert(&window_);
    for (const ControlState& control : controls_) LiveWindows().insert(&control.window);
}

DialogHost::~DialogHost() {
    LiveWindows().erase(&window_);
    for (const ControlState& control : controls_) LiveWindows().erase(&control.window);
}

DialogHost* DialogHost::Owner(WindowHandle window) {
    if (window == nullptr || LiveWindows().count(window) == 0) return nullptr;
    return window->host;
}

ControlState* DialogHost::ControlOf(WindowHandle window) {
    if (window == nullptr || window->host != this || window->controlIndex < 0) return nullptr;
    return &controls_[static_cast<std::size_t>(window->controlIndex)];
}

ControlState* DialogHost::FindControl(int controlId) {
    for (ControlState& control : controls_) {
        if (control.id == controlId) return &control;
    }
    return nullptr;
}

void DialogHost::Initialise(std::intptr_t initParam) {
    // The dialog manager offers the first tab stop as the focus.
    WindowHandle firstTabStop = nullptr;
    for (ControlState& control : controls_) {
        if ((control.style & styles::kTabStopStyle) != 0) {
            firstTabStop = &control.window;
            break;
        }
    }
    const DialogResult setDefaultFocus = procedure_(
        &window_, kInitDialogMessage, reinterpret_cast<std::uintptr_t>(firstTabStop), initParam);
    if (setDefaultFocus == 0) return;
    for (const ControlState& control : controls_) {
        if ((control.style & styles::kTabStopStyle) != 0 && control.enabled) {
            focus_ = control.window.controlIndex;
            return;
        }
    }
}

const ControlState* DialogHost::Focus() const {
    return focus_ < 0 ? nullptr : &controls_[static_cast<std::size_t>(focus_)];
}

void DialogHost::End(DialogResult result) {
    if (ended_) return;
    ended_ = true;
    result_ = result;
}

void DialogHost::SendCommand(int controlId, unsigned notification, WindowHandle control) {
    const std::uintptr_t wParam = (static_cast<std::uintptr_t>(notification & 0xFFFF) << 16) |
                                  (static_cast<std::uintptr_t>(controlId) & 0xFFFF);
    procedure_(&window_, kCommandMessage, wParam, reinterpret_cast<std::intptr_t>(control));
}

ActionOutcome DialogHost::Click(int controlId) {
    ControlState* control = FindControl(controlId);
    if (control == nullptr) return ActionOutcome::NoSuchControl;
    if (!control->enabled) return ActionOutcome::Ignored;
    switch (control->kind) {
        case ControlKind::PushButton:
            break;
        case ControlKind::CheckBox:
            if (IsAutomatic(control->style)) {
                const bool threeStates =
                    (control->style & styles::kButtonKindMask) == styles::kAutomaticThreeStateBox;
                control->checkState = control->checkState == kButtonUnchecked ? kButtonChecked
                                      : threeStates && control->checkState == kButtonChecked
                                          ? 2u
                                          : kButtonUnchecked;
            }
            break;
        case ControlKind::RadioButton:
            if (IsAutomatic(control->style)) {
                CheckRadioInGroup(static_cast<std::size_t>(control->window.controlIndex));
            }
            break;
        default:
            return ActionOutcome::Done;  // statics, edits and group boxes take no clicks
    }
    // The procedure may end the dialog or change the controls; control stays valid, as
    // the controls never move once the dialog is made.
    SendCommand(control->id, kClickedNotification, &control->window);
    return ActionOutcome::Done;
}

// An automatic radio button checks itself and unchecks the automatic radio buttons of
// its group: from the nearest WS_GROUP control at or before it to the next one after it.
void DialogHost::CheckRadioInGroup(std::size_t index) {
    std::size_t first = index;
    while (first > 0 && (controls_[first].style & styles::kGroupStyle) == 0) --first;
    std::size_t end = index + 1;
    while (end < controls_.size() && (controls_[end].style & styles::kGroupStyle) == 0) ++end;
    for (std::size_t member = first; member < end; ++member) {
        ControlState& control = controls_[member];
        if (control.kind != ControlKind::RadioButton ||
            (control.style & styles::kButtonKindMask) != styles::kAutomaticRadioButton) {
            continue;
        }
        SetCheckState(&control, member == index ? kButtonChecked : kButtonUnchecked);
    }
}

ActionOutcome DialogHost::ReplaceText(int controlId, const std::string& text) {
    ControlState* control = FindControl(controlId);
    if (control == nullptr) return ActionOutcome::NoSuchControl;
    if (control->kind != ControlKind::Edit) return ActionOutcome::NotAnEdit;
    if (!control->enabled) return ActionOutcome::Ignored;
    control->text = text;
    // The caret after what was typed.
    control->selectionStart = control->selectionEnd = text.size();
    SendCommand(control->id, kTextChangedNotification, &control->window);
    return ActionOutcome::Done;
}

void DialogHost::Cancel() {
    ControlState* cancelButton = FindControl(kCancelCommand);
    SendCommand(kCancelCommand, kClickedNotification,
                cancelButton != nullptr ? &cancelButton->window : nullptr);
}

void DialogHost::SetEnabled(WindowHandle window, bool enabled) {
    // The dialog itself takes no input from the script or the terminal but through its
    // controls, so only theirs is kept.
    if (ControlState* control = ControlOf(window)) control->enabled = enabled;
}

void DialogHost::SetCheckState(ControlState* control, unsigned state) {
    if (control->kind != ControlKind::CheckBox && control->kind != ControlKind::RadioButton) {
        return;
    }
    const std::uint32_t kind = control->style & styles::kButtonKindMask;
    const bool threeStates =
        kind == styles::kThreeStateBox || kind == styles::kAutomaticThreeStateBox;
    // A two-state button holds only checked or unchecked.
    control->checkState = state > (threeStates ? 2u : 1u) ? (threeStates ? 2u : 1u) : state;
    // As BM_SETCHECK does: a radio button is a tab stop while it is checked.
    if (control->kind == ControlKind::RadioButton) {
        SetTabStop(&control->window, control->checkState != kButtonUnchecked);
    }
}

void DialogHost::SetTabStop(WindowHandle window, bool tabStop) {
    if (ControlState* control = ControlOf(window)) {
        control->style = tabStop ? control->style | styles::kTabStopStyle
                                 : control->style & ~styles::kTabStopStyle;
    }
}

// Byte by byte: the refused characters are ASCII, and no byte of a longer UTF-8 character is.
bool DialogHost::RemoveCharacters(WindowHandle edit, bool (*refused)(char32_t character)) {
    ControlState* control = ControlOf(edit);
    if (control == nullptr || control->kind != ControlKind::Edit) return false;
    std::string kept;
    std::size_t start = control->selectionStart;
    std::size_t end = control->selectionEnd;
    for (std::size_t index = 0; index < control->text.size(); ++index) {
        const auto byte = static_cast<unsigned char>(control->text[index]);
        if (byte >= 0x80 || !refused(byte)) {
            kept += control->text[index];
            continue;
        }
        if (index < control->selectionStart) --start;
        if (index < control->selectionEnd) --end;
    }
    if (kept.size() == control->text.size()) return false;
    SetWindowText(edit, kept);
    control->selectionStart = start;
    control->selectionEnd = end;
    return true;
}

void DialogHost::ShowTip(WindowHandle edit, const std::string& title, const std::string& text) {
    ControlState* control = ControlOf(edit);
    if (control == nullptr || control->kind != ControlKind::Edit) return;
    control->tip = title.empty() ? text : title + " : " + text;
}

void DialogHost::ClearTips() {
    for (ControlState& control : controls_) control.tip.clear();
}

std::string DialogHost::WindowText(WindowHandle window) {
    if (ControlState* control = ControlOf(window)) return control->text;
    return title_;
}

void DialogHost::SetWindowText(WindowHandle window, const std::string& text) {
    if (ControlState* control = ControlOf(window)) {
        control->text = text;
        // New text puts an edit's caret at its start, and the edit says it changed.
        control->selectionStart = 0;
        control->selectionEnd = 0;
        if (control->kind == ControlKind::Edit) {
            SendCommand(control->id, kTextChangedNotification, &control->window);
        }
    } else if (IsDialog(window)) {
        title_ = text;
    }
}

void DialogHost::SetFocus(WindowHandle window) {
    if (ControlState* control = ControlOf(window)) focus_ = control->window.controlIndex;
}

// As an edit control takes EM_SETSEL: -1 as start keeps the caret and drops the selection,
// a negative end or one past the text is the text's end, and the ends may come in either
// order.
void DialogHost::SetSelection(WindowHandle edit, int start, int end) {
    ControlState* control = ControlOf(edit);
    if (control == nullptr || control->kind != ControlKind::Edit) return;
    const std::size_t length = control->text.size();
    if (start == -1) {
        control->selectionStart = control->selectionEnd;
        return;
    }
    const auto within = [length](int position) {
        return position < 0 ? length : std::min(static_cast<std::size_t>(position), length);
    };
    control->selectionStart = std::min(within(start), within(end));
    control->selectionEnd = std::max(within(start), within(end));
}

WindowRectangle DialogHost::ScreenRectangle(WindowHandle window) {
    ControlState* control = ControlOf(window);
    if (control == nullptr) return rectangle_;
    const int captionHeight =
        (style_ & styles::kCaptionStyle) == styles::kCaptionStyle ? kCaptionHeight : 0;
    const int clientLeft = rectangle_.left + kFrameThickness;
    const int clientTop = rectangle_.top + kFrameThickness + captionHeight;
    return WindowRectangle{clientLeft + control->bounds.left, clientTop + control->bounds.top,
                           clientLeft + control->bounds.right, clientTop + control->bounds.bottom};
}

// A dialog moves in screen coordinates, a control in its dialog's client coordinates.
void DialogHost::Move(WindowHandle window, const WindowRectangle& rectangle) {
    if (ControlState* control = ControlOf(window)) {
        control->bounds = rectangle;
    } else if (IsDialog(window)) {
        rectangle_ = rectangle;
    }
}

}  // namespace platform::posix_dialogs
