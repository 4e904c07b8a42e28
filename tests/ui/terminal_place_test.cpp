// Where the focus goes and which text scrolls in a terminal dialog, on values alone.
#include "platform/posix/dialogs/terminal_place.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/posix/resources/resource_styles.h"

namespace {

namespace dialogs = platform::posix_dialogs;
namespace styles = platform::posix_resources;
using dialogs::ControlKind;
using dialogs::ControlState;

ControlState Control(ControlKind kind, std::uint32_t style, int top, int left = 0) {
    ControlState control{};
    control.kind = kind;
    control.style = style;
    control.enabled = true;
    control.bounds = {left, top, left + 50, top + 10};
    return control;
}

// In template order: a static, a disabled tab stop, two buttons side by side and the
// text box above them all, as the consent dialog lays out its own.
std::vector<ControlState> Dialog() {
    std::vector<ControlState> controls = {
        Control(ControlKind::Static, 0, 0),
        Control(ControlKind::PushButton, styles::kTabStopStyle, 90),
        Control(ControlKind::RadioButton, styles::kAutomaticRadioButton, 50, 60),
        Control(ControlKind::RadioButton, styles::kAutomaticRadioButton, 50, 0),
        Control(ControlKind::Edit, styles::kEditMultilineStyle, 10),
        Control(ControlKind::GroupBox, styles::kGroupBox, 40),
    };
    controls[1].enabled = false;
    return controls;
}

TEST(TerminalPlace, ReadingOrderIsTopToBottomThenLeftToRight) {
    EXPECT_EQ(dialogs::PlaceInReadingOrder(Dialog()).order,
              (std::vector<std::size_t>{0, 4, 5, 3, 2, 1}));
}

TEST(TerminalPlace, TheFirstFocusIsTheFirstEnabledTabStopElseTheFirstInReadingOrder) {
    std::vector<ControlState> controls = Dialog();
    dialogs::TerminalPlace place = dialogs::PlaceInReadingOrder(controls);
    dialogs::PlaceInitialFocus(controls, nullptr, &place);
    EXPECT_EQ(place.focus, 4);  // the disabled tab stop is passed over
    controls[1].enabled = true;
    dialogs::PlaceInitialFocus(controls, nullptr, &place);
    EXPECT_EQ(place.focus, 1);  // though it is the last in reading order
    for (ControlState& control : controls) control.enabled = false;
    place.focus = -1;
    dialogs::PlaceInitialFocus(controls, nullptr, &place);
    EXPECT_EQ(place.focus, -1);
}

TEST(TerminalPlace, TheFocusTheProcedureGaveIsKeptWhenTheControlTakesIt) {
    std::vector<ControlState> controls = Dialog();
    controls[1].enabled = true;
    dialogs::TerminalPlace place = dialogs::PlaceInReadingOrder(controls);
    dialogs::PlaceInitialFocus(controls, &controls[4], &place);
    EXPECT_EQ(place.focus, 4);  // the text box, before the enabled tab stop
    dialogs::PlaceInitialFocus(controls, &controls[0], &place);
    EXPECT_EQ(place.focus, 1);  // a static takes no focus: the first tab stop instead
}

TEST(TerminalPlace, TheFocusMovesRoundTheControlsThatTakeIt) {
    const std::vector<ControlState> controls = Dialog();
    const struct {
        int from;
        int step;
        int to;
    } cases[] = {
        {4, 1, 3},   {3, 1, 2},
        {2, 1, 4},  // past the group box, the disabled button and the static
        {4, -1, 2},  {-1, 1, 4},
        {-1, -1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " by " << c.step);
        dialogs::TerminalPlace place = dialogs::PlaceInReadingOrder(controls);
        place.focus = c.from;
        dialogs::MoveFocus(controls, c.step, &place);
        EXPECT_EQ(place.focus, c.to);
    }
}

TEST(TerminalPlace, UpAndDownScrollAFocusedTextAndElseMoveTheFocusInItsGroup) {
    const std::vector<ControlState> controls = Dialog();
    dialogs::TerminalPlace place = dialogs::PlaceInReadingOrder(controls);
    place.focus = 4;
    dialogs::StepVertically(controls, 1, &place);
    dialogs::StepVertically(controls, 1, &place);
    EXPECT_EQ(place.scroll[4], 2);
    EXPECT_EQ(place.focus, 4);
    dialogs::StepVertically(controls, -1, &place);
    dialogs::StepVertically(controls, -1, &place);
    dialogs::StepVertically(controls, -1, &place);
    EXPECT_EQ(place.scroll[4], 0);  // never above the top
    // In the template's order, within the group: here the whole dialog, having no WS_GROUP.
    place.focus = 2;
    EXPECT_EQ(dialogs::StepVertically(controls, 1, &place), &controls[3]);
    EXPECT_EQ(place.focus, 3);
    EXPECT_EQ(dialogs::StepVertically(controls, -1, &place), &controls[2]);
    // The page keys scroll the text even when the focus is elsewhere.
    dialogs::ScrollBox(controls, 5, &place);
    EXPECT_EQ(place.scroll[4], 5);
    EXPECT_EQ(place.focus, 2);
}

}  // namespace
