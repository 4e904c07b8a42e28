#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/posix/dialogs/dialog_host.h"

namespace platform::posix_dialogs {

inline constexpr int kMinimumBoxRows = 3;

// Where a person stands in a dialog on the terminal, kept between keys.
struct TerminalPlace {
    std::vector<std::size_t> order;  // control indexes from top to bottom, left to right
    int focus = -1;                  // control index, -1 for none
    std::vector<int> scroll;         // by control index: a multi-line edit's first line shown
    int boxRows = kMinimumBoxRows;   // the text rows each multi-line edit had when last drawn
};

// The place before the dialog is initialised: the controls in reading order, no focus
// yet, every text scrolled to its top.
TerminalPlace PlaceInReadingOrder(const std::vector<ControlState>& controls);

// The control that the dialog procedure gave the focus (one of controls, or nullptr) when
// it takes the focus; else the dialog manager's first choice, the first enabled tab stop;
// else the first control in reading order that takes the focus at all.
void PlaceInitialFocus(const std::vector<ControlState>& controls, const ControlState* given,
                       TerminalPlace* place);

// To the next control that takes the focus, forward (1) or back (-1) in reading order,
// round the end.
void MoveFocus(const std::vector<ControlState>& controls, int step, TerminalPlace* place);

// Tab and Shift+Tab: to the next enabled tab stop that takes the focus, forward (1) or back
// (-1) in the template's order, round the end, as the dialog manager goes.
void MoveToTabStop(const std::vector<ControlState>& controls, int step, TerminalPlace* place);

// The arrows: to the next control of the focused one's group that takes the focus (a group
// runs from a WS_GROUP control to the next), round the group's end; nullptr when the focus
// stays.
const ControlState* MoveInGroup(const std::vector<ControlState>& controls, int step,
                                TerminalPlace* place);

// The control whose text has this access key ("&x", compared without letter case), enabled,
// searched from the one after the focus round the end; nullptr for none.
const ControlState* FindAccessKey(const std::vector<ControlState>& controls, const std::string& key,
                                  const TerminalPlace& place);

// Scrolls the focused multi-line edit, else the first one in reading order.
void ScrollBox(const std::vector<ControlState>& controls, int lines, TerminalPlace* place);

// Up and down scroll a focused multi-line edit, and move the focus in its group elsewhere;
// the control the focus moved to, else nullptr.
const ControlState* StepVertically(const std::vector<ControlState>& controls, int step,
                                   TerminalPlace* place);

const ControlState* FocusedControl(const std::vector<ControlState>& controls,
                                   const TerminalPlace& place);
const ControlState* DefaultButton(const std::vector<ControlState>& controls);
bool IsMultilineEdit(const ControlState& control);
bool IsEditable(const ControlState& control);
// The character after a single "&" of a control's text, an ASCII letter in lower case; ""
// for none ("&&" stands for "&" itself).
std::string AccessKeyOf(const std::string& text);  // an enabled edit that is not read-only

}  // namespace platform::posix_dialogs
