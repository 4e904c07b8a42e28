/*
 * Keeps a dialog's keyboard state between keys on the terminal: a reading order built once from
 * the controls' bounds, the focused control's index, and each multi-line edit's scroll.
 * PlaceInReadingOrder makes the place, then PlaceInitialFocus sets the first focus. After that,
 * the movers change the focus or a scroll in place as keys arrive. Each call must get the same
 * controls vector the place was built from, because order, focus and scroll all hold indexes into
 * it.
 */
#include "platform/posix/dialogs/terminal_place.h"

#include <algorithm>

#include "platform/posix/resources/resource_styles.h"

namespace platform::posix_dialogs {
namespace {

namespace styles = platform::posix_resources;

// Only enabled push buttons, check boxes, radio buttons and edits count, and every mover passes
// over the rest.
bool TakesFocus(const ControlState& control) {
    if (!control.enabled) return false;
    return control.kind == ControlKind::PushButton || control.kind == ControlKind::CheckBox ||
           control.kind == ControlKind::RadioButton || control.kind == ControlKind::Edit;
}

bool TakesFocusAsTabStop(const ControlState& control) {
    return TakesFocus(control) && (control.style & styles::kTabStopStyle) != 0;
}

// Gives the position in the reading order that a mover steps from. With no focus it gives count -
// 1 for a forward step, so the first step wraps to position 0, and 0 for a backward step, so the
// first step wraps to the last position.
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
    // Sorts by top, then by left; controls with the same top and left keep their template order
    // because the sort is stable.
    std::stable_sort(place.order.begin(), place.order.end(),
                     [&](std::size_t left, std::size_t right) {
                         const WindowRectangle& first = controls[left].bounds;
                         const WindowRectangle& second = controls[right].bounds;
                         if (first.top != second.top) return first.top < second.top;
                         return first.left < second.left;
                     });
    // One scroll entry per control, so scroll is indexed by control index even though only
    // multi-line edits use it.
    place.scroll.assign(controls.size(), 0);
    return place;
}

void PlaceInitialFocus(const std::vector<ControlState>& controls, const ControlState* given,
                       TerminalPlace* place) {
    // given must point into controls, since its index is taken as the distance from
    // controls.data().
    if (given != nullptr && TakesFocus(*given)) {
        place->focus = static_cast<int>(given - controls.data());
        return;
    }
    // The tab stop is looked for in template order, not reading order.
    const auto tabStop = std::find_if(controls.begin(), controls.end(), TakesFocusAsTabStop);
    if (tabStop != controls.end()) {
        place->focus = static_cast<int>(tabStop - controls.begin());
        return;
    }
    // When no control takes the focus, focus keeps its value, -1 for a fresh place.
    for (const std::size_t index : place->order) {
        if (TakesFocus(controls[index])) {
            place->focus = static_cast<int>(index);
            return;
        }
    }
}

// Tries each position at most once and leaves the focus as it was when none takes it; an empty
// order does nothing.
void MoveFocus(const std::vector<ControlState>& controls, int step, TerminalPlace* place) {
    const int count = static_cast<int>(place->order.size());
    int position = PlaceInOrder(*place, step);
    for (int tried = 0; tried < count; ++tried) {
        // Adding count before % keeps the position non-negative when step is -1 at position 0.
        position = (position + step + count) % count;
        const std::size_t index = place->order[static_cast<std::size_t>(position)];
        if (TakesFocus(controls[index])) {
            place->focus = static_cast<int>(index);
            return;
        }
    }
}

void ScrollBox(const std::vector<ControlState>& controls, int lines, TerminalPlace* place) {
    // controls.size() stands for no target, so with no multi-line edit the place is left
    // unchanged.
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
        // Only 0 bounds the scroll here; a negative lines value scrolls up.
        place->scroll[target] = std::max(0, place->scroll[target] + lines);
    }
}

const ControlState* StepVertically(const std::vector<ControlState>& controls, int step,
                                   TerminalPlace* place) {
    const ControlState* focused = FocusedControl(controls, *place);
    // A focused multi-line edit takes the step as one line of scroll, and the focus stays on it.
    if (focused != nullptr && IsMultilineEdit(*focused)) {
        ScrollBox(controls, step, place);
        return nullptr;
    }
    return MoveInGroup(controls, step, place);
}

void MoveToTabStop(const std::vector<ControlState>& controls, int step, TerminalPlace* place) {
    const int count = static_cast<int>(controls.size());
    // With no focus the start sits just outside the walk, so the first step reaches index 0 going
    // forward or the last index going back.
    int index = place->focus >= 0 ? place->focus : (step > 0 ? count - 1 : 0);
    for (int tried = 0; tried < count; ++tried) {
        index = (index + step + count) % count;
        if (TakesFocusAsTabStop(controls[static_cast<std::size_t>(index)])) {
            place->focus = index;
            return;
        }
    }
}

const ControlState* MoveInGroup(const std::vector<ControlState>& controls, int step,
                                TerminalPlace* place) {
    if (place->focus < 0) return nullptr;
    const auto startsGroup = [&](std::size_t index) {
        // Index 0 always starts a group, so the backward search for the group's first control
        // stops there at the latest.
        return index == 0 || (controls[index].style & styles::kGroupStyle) != 0;
    };
    std::size_t first = static_cast<std::size_t>(place->focus);
    while (!startsGroup(first)) --first;
    std::size_t end = static_cast<std::size_t>(place->focus) + 1;
    while (end < controls.size() && !startsGroup(end)) ++end;
    // Example: with the group style on controls 2 and 5 and the focus on 3, first is 2, end is 5,
    // count is 3 and position is 1; step 1 then tries index 4, then index 2.
    const int count = static_cast<int>(end - first);
    int position = place->focus - static_cast<int>(first);
    // tried starts at 1, so the focused control is never tried again, and a group of one gives
    // nullptr.
    for (int tried = 1; tried < count; ++tried) {
        position = (position + step + count) % count;
        const std::size_t index = first + static_cast<std::size_t>(position);
        if (TakesFocus(controls[index])) {
            place->focus = static_cast<int>(index);
            return &controls[index];
        }
    }
    return nullptr;
}

const ControlState* FindAccessKey(const std::vector<ControlState>& controls, const std::string& key,
                                  const TerminalPlace& place) {
    // The key passes through AccessKeyOf like the control texts, so both are folded to lower case
    // the same way; a key of "&" becomes "&&" and finds nothing.
    const std::string wanted = AccessKeyOf("&" + key);
    const int count = static_cast<int>(controls.size());
    if (wanted.empty() || count == 0) return nullptr;
    int index = place.focus >= 0 ? place.focus : count - 1;
    for (int tried = 0; tried < count; ++tried) {
        // Starting after the focus makes a repeated press go on to the next control with the same
        // key.
        index = (index + 1) % count;
        const ControlState& control = controls[static_cast<std::size_t>(index)];
        // Any enabled control other than an edit can match, including kinds that TakesFocus
        // rejects.
        if (control.enabled && control.kind != ControlKind::Edit &&
            AccessKeyOf(control.text) == wanted) {
            return &control;
        }
    }
    return nullptr;
}

std::string AccessKeyOf(const std::string& text) {
    for (std::size_t at = 0; at + 1 < text.size(); ++at) {
        if (text[at] != '&') continue;
        if (text[at + 1] == '&') {
            // Together with the loop's ++at, this skips both characters of "&&", so "&&Fish
            // &Chips" gives "c"; a lone "&" at the very end is never read.
            ++at;
            continue;
        }
        std::size_t end = at + 2;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
        std::string key = text.substr(at + 1, end - at - 1);
        // Only ASCII capitals are folded, so "Save &As" gives "a"; any other character comes back
        // as written.
        if (key.size() == 1 && key[0] >= 'A' && key[0] <= 'Z')
            key[0] = static_cast<char>(key[0] - 'A' + 'a');
        return key;
    }
    return "";
}

const ControlState* FocusedControl(const std::vector<ControlState>& controls,
                                   const TerminalPlace& place) {
    // focus must be -1 or an index into controls; it is not range checked.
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
    // An enabled read-only edit still takes the focus but is not editable.
    return control.kind == ControlKind::Edit && control.enabled &&
           (control.style & styles::kEditReadOnlyStyle) == 0;
}

}  // namespace platform::posix_dialogs
