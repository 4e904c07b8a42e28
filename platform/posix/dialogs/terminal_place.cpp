#include "platform/posix/dialogs/terminal_place.h"

#include <algorithm>

#include "platform/posix/resources/resource_styles.h"

namespace platform::posix_dialogs {
namespace {

namespace styles = platform::posix_resources;

bool TakesFocus(const ControlState& control) {
    if (!control.enabled) return false;
    return control.kind == ControlKind::PushButton || control.kind == ControlKind::CheckBox ||
           control.kind == ControlKind::RadioButton || control.kind == ControlKind::Edit;
}

bool TakesFocusAsTabStop(const ControlState& control) {
    return TakesFocus(control) && (control.style & styles::kTabStopStyle) != 0;
}

int PlaceInOrder(const TerminalPlace& place, int step) {
    const int count = static_cast<int>(place.order.size());
    if (place.focus < 0) return step > 0 ? count - 1 : 0;
    int position = 0;
    for (int index = 0; index < count; ++index) {
        if (static_cast<int>(place.order[static_cast<std::size_t>(index)]) == place.focus) {
            position = index;
        }
    }
    return position;
}

}  // namespace

TerminalPlace PlaceInReadingOrder(const std::vector<ControlState>& controls) {
    TerminalPlace place;
    for (std::size_t index = 0; index < controls.size(); ++index) place.order.push_back(index);
    std::stable_sort(place.order.begin(), place.order.end(),
                     [&](std::size_t left, std::size_t right) {
                         const WindowRectangle& first = controls[left].bounds;
                         const WindowRectangle& second = controls[right].bounds;
                         if (first.top != second.top) return first.top < second.top;
                         return first.left < second.left;
                     });
    place.scroll.assign(controls.size(), 0);
    return place;
}

void PlaceInitialFocus(const std::vector<ControlState>& controls, const ControlState* given,
                       TerminalPlace* place) {
    if (given != nullptr && TakesFocus(*given)) {
        place->focus = static_cast<int>(given - controls.data());
        return;
    }
    const auto tabStop = std::find_if(controls.begin(), controls.end(), TakesFocusAsTabStop);
    if (tabStop != controls.end()) {
        place->focus = static_cast<int>(tabStop - controls.begin());
        return;
    }
    for (const std::size_t index : place->order) {
        if (TakesFocus(controls[index])) {
            place->focus = static_cast<int>(index);
            return;
        }
    }
}

void MoveFocus(const std::vector<ControlState>& controls, int step, TerminalPlace* place) {
    const int count = static_cast<int>(place->order.size());
    int position = PlaceInOrder(*place, step);
    for (int tried = 0; tried < count; ++tried) {
        position = (position + step + count) % count;
        const std::size_t index = place->order[static_cast<std::size_t>(position)];
        if (TakesFocus(controls[index])) {
            place->focus = static_cast<int>(index);
            return;
        }
    }
}

void ScrollBox(const std::vector<ControlState>& controls, int lines, TerminalPlace* place) {
    std::size_t target = controls.size();
    const ControlState* focused = FocusedControl(controls, *place);
    if (focused != nullptr && IsMultilineEdit(*focused)) {
        target = static_cast<std::size_t>(place->focus);
    } else {
        const auto box =
            std::find_if(place->order.begin(), place->order.end(),
                         [&](std::size_t index) { return IsMultilineEdit(controls[index]); });
        if (box != place->order.end()) target = *box;
    }
    if (target < controls.size()) {
        place->scroll[target] = std::max(0, place->scroll[target] + lines);
    }
}

void StepVertically(const std::vector<ControlState>& controls, int step, TerminalPlace* place) {
    const ControlState* focused = FocusedControl(controls, *place);
    if (focused != nullptr && IsMultilineEdit(*focused)) {
        ScrollBox(controls, step, place);
    } else {
        MoveFocus(controls, step, place);
    }
}

const ControlState* FocusedControl(const std::vector<ControlState>& controls,
                                   const TerminalPlace& place) {
    return place.focus < 0 ? nullptr : &controls[static_cast<std::size_t>(place.focus)];
}

const ControlState* DefaultButton(const std::vector<ControlState>& controls) {
    for (const ControlState& control : controls) {
        if (control.kind == ControlKind::PushButton &&
            (control.style & styles::kButtonKindMask) == styles::kDefaultPushButton) {
            return &control;
        }
    }
    return nullptr;
}

bool IsMultilineEdit(const ControlState& control) {
    return control.kind == ControlKind::Edit && (control.style & styles::kEditMultilineStyle) != 0;
}

bool IsEditable(const ControlState& control) {
    return control.kind == ControlKind::Edit && control.enabled &&
           (control.style & styles::kEditReadOnlyStyle) == 0;
}

}  // namespace platform::posix_dialogs
