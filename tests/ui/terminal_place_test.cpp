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

// As the end-of-extraction dialog is made: frames, each option a group of its own, a
// label with its field, the default button last.
std::vector<ControlState> OptionsDialog() {
    const std::uint32_t optionStyle = styles::kGroupStyle | styles::kTabStopStyle;
    std::vector<ControlState> controls = {
        Control(ControlKind::GroupBox, styles::kGroupBox, 10),
        Control(ControlKind::CheckBox, optionStyle | styles::kAutomaticCheckBox, 25),
        Control(ControlKind::Static, styles::kGroupStyle, 45),
        Control(ControlKind::Edit, styles::kTabStopStyle, 45, 120),
        Control(ControlKind::GroupBox, styles::kGroupBox, 83),
        Control(ControlKind::CheckBox, optionStyle | styles::kAutomaticCheckBox, 97),
        Control(ControlKind::PushButton, optionStyle | styles::kDefaultPushButton, 130),
    };
    const char* texts[] = {"Raccourci",  "&Créer",  "&Nom :",   "",
                           "Navigateur", "&Ouvrir", "&Terminer"};
    for (std::size_t index = 0; index < controls.size(); ++index)
        controls[index].text = texts[index];
    return controls;
}

TEST(TerminalPlace, TabGoesByTabStopsAndTheArrowsStayInTheGroup) {
    const std::vector<ControlState> controls = OptionsDialog();
    dialogs::TerminalPlace place = dialogs::PlaceInReadingOrder(controls);
    std::vector<int> forward;
    for (int step = 0; step < 5; ++step) {
        dialogs::MoveToTabStop(controls, 1, &place);
        forward.push_back(place.focus);
    }
    EXPECT_EQ(forward, (std::vector<int>{1, 3, 5, 6, 1}));
    dialogs::MoveToTabStop(controls, -1, &place);
    EXPECT_EQ(place.focus, 6);
    place.focus = 1;  // an option alone in its group: the arrows leave it where it is
    EXPECT_EQ(dialogs::StepVertically(controls, 1, &place), nullptr);
    EXPECT_EQ(place.focus, 1);
}

TEST(TerminalPlace, AnAccessKeyFindsItsEnabledControlWithoutLetterCase) {
    std::vector<ControlState> controls = OptionsDialog();
    dialogs::TerminalPlace place = dialogs::PlaceInReadingOrder(controls);
    const struct {
        const char* key;
        int found;  // control index, -1 for none
    } cases[] = {{"n", 2}, {"T", 6}, {"o", 5}, {"x", -1}, {"&", -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const ControlState* found = dialogs::FindAccessKey(controls, c.key, place);
        EXPECT_EQ(found == nullptr ? -1 : static_cast<int>(found - controls.data()), c.found);
    }
    controls[2].enabled = false;  // a greyed label leads nowhere
    EXPECT_EQ(dialogs::FindAccessKey(controls, "n", place), nullptr);
    EXPECT_EQ(dialogs::AccessKeyOf("R&&D &b"), "b");  // "&&" is an ampersand
    EXPECT_EQ(dialogs::AccessKeyOf("R&&D"), "");
}

}  // namespace
