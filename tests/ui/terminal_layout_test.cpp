// The terminal dialog's layout on values alone: controls, the place a person stands and
// the terminal's size in, the lines to draw out.
#include "platform/posix/dialogs/terminal_layout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/posix/dialogs/terminal_text.h"
#include "platform/posix/resources/resource_styles.h"
#include "platform/posix/resources/resource_tables.h"
#include "ui/resource_ids.h"

namespace {

namespace dialogs = platform::posix_dialogs;
namespace styles = platform::posix_resources;
using dialogs::ControlKind;
using dialogs::ControlState;
using Lines = std::vector<std::string>;

constexpr char kDim[] = "\x1b[2m";
constexpr char kReverse[] = "\x1b[7m";
constexpr char kBold[] = "\x1b[1m";
const dialogs::KeyHelp kHelp = {"Entrée : ", "valider"};

// Builds an enabled control whose id and bounds follow from top, so reading order matches top; for
// example, top 20 gives id 1020 and bounds {0, 20, 100, 30}. Only Edit and Static get a class name
// of their own; any other kind gets "BUTTON".
ControlState Control(ControlKind kind, std::uint32_t style, const std::string& text, int top) {
    ControlState control{};
    control.id = 1000 + top;
    control.className = kind == ControlKind::Edit     ? "EDIT"
                        : kind == ControlKind::Static ? "STATIC"
                                                      : "BUTTON";
    control.kind = kind;
    control.style = style;
    control.text = text;
    control.enabled = true;
    control.bounds = {0, top, 100, top + 10};
    return control;
}

// The lines as a person reads them, without their styles.
Lines Plain(const Lines& lines) {
    Lines plain;
    for (const std::string& line : lines) {
        std::string text;
        for (std::size_t index = 0; index < line.size(); ++index) {
            if (line[index] == '\x1b') {
                index = line.find('m', index);
            } else {
                text += line[index];
            }
        }
        plain.push_back(text);
    }
    return plain;
}

// The reading order comes from PlaceInReadingOrder, and only the focus is overridden. The focus is
// an index into controls, and -1 means no control has it.
dialogs::TerminalScreen LayOut(const std::vector<ControlState>& controls, int focus,
                               dialogs::TerminalSize size, const dialogs::KeyHelp& help = kHelp) {
    dialogs::TerminalPlace place = dialogs::PlaceInReadingOrder(controls);
    place.focus = focus;
    return dialogs::LayOutDialog("Nom", controls, place, size, help);
}

TEST(TerminalLayout, ShowsEachKindOfControlInReadingOrder) {
    std::vector<ControlState> controls = {
        Control(ControlKind::PushButton, styles::kDefaultPushButton, "Fin", 80),
        Control(ControlKind::Static, styles::kStaticCenter, "Titre", 0),
        Control(ControlKind::CheckBox, styles::kAutomaticCheckBox, "Garder", 20),
        Control(ControlKind::RadioButton, styles::kAutomaticRadioButton, "Choix", 30),
        Control(ControlKind::GroupBox, styles::kGroupBox, "Groupe", 10),
        Control(ControlKind::Edit, 0, "abc", 40),
    };
    controls[2].checkState = platform::kButtonChecked;
    controls[3].enabled = false;
    // Rows follow top, not vector order: 0 title, 1 rule, 2 Titre, 3 Groupe, 4 Garder, 5 Choix, 6
    // the edit, 7 Fin, 8 rule, 9 key help. Focus 2 is controls[2], the checkbox marked with ">".
    // The edit row adds up to 30 columns: 2 + 1 + 3 + 23 + 1.
    const Lines lines = LayOut(controls, 2, {32, 24}).lines;  // 30 columns
    EXPECT_EQ(Plain(lines), (Lines{
                                std::string(13, ' ') + "Nom",
                                dialogs::Repeated("═", 30),
                                std::string(13, ' ') + "Titre",
                                "  ── Groupe " + dialogs::Repeated("─", 18),
                                "> [x] Garder",
                                "  ( ) Choix",
                                "  [abc" + std::string(23, ' ') + "]",
                                std::string(12, ' ') + "[ Fin ]",
                                dialogs::Repeated("─", 30),
                                "Entrée : Fin",
                            }));
    // Plain strips the styles, so these checks read the raw lines to see which row carries which
    // escape sequence.
    EXPECT_NE(lines[4].find(kReverse), std::string::npos) << "the focus";
    EXPECT_NE(lines[5].find(kDim), std::string::npos) << "disabled";
    EXPECT_NE(lines[7].find(kBold), std::string::npos) << "the default button";
}

TEST(TerminalLayout, AFocusedEditShowsTheEndOfItsTextAndACursor) {
    const std::vector<ControlState> controls = {
        Control(ControlKind::Edit, 0, "début " + std::string(30, 'x') + "fin", 0)};
    // Focus 0 makes the edit focused, and its row comes straight after the title and its rule.
    const Lines lines = Plain(LayOut(controls, 0, {32, 24}).lines);
    // 26 columns inside the brackets: the last 25 characters, then the cursor.
    EXPECT_EQ(lines[2], "> [" + std::string(22, 'x') + "fin_]");
}

TEST(TerminalLayout, LabelsWrapBesideTheirMark) {
    const std::vector<ControlState> controls = {Control(
        ControlKind::CheckBox, styles::kAutomaticCheckBox, "un deux trois quatre cinq six", 0)};
    // With focus -1 no row gets ">", so every row starts with two spaces.
    const Lines lines = Plain(LayOut(controls, -1, {32, 24}).lines);
    // "  [ ] " takes 6 of the 30 columns, leaving 24. "un deux trois quatre" is 20 characters;
    // adding " cinq" would make 25, so "cinq" moves to a second row indented by the same 6
    // columns.
    EXPECT_EQ(lines[2], "  [ ] un deux trois quatre");
    EXPECT_EQ(lines[3], "      cinq six");
}

// The cases show that \r\n, \r and \n each end a line, and empty text still gives one empty line.
// A blank line between paragraphs survives, and a word wider than the width is cut at the width.
// Widths count characters: "éé éé" is 9 bytes but 5 characters, so it fits in 5.
TEST(TerminalLayout, WrappingCountsCharactersAndKeepsParagraphs) {
    const struct {
        const char* text;
        int width;
        Lines lines;
    } cases[] = {
        {"a\r\nb\rc\nd", 10, {"a", "b", "c", "d"}},
        {"", 10, {""}},
        {"a\r\n\r\nb", 10, {"a", "", "b"}},
        {"abcdefghijkl", 5, {"abcde", "fghij", "kl"}},
        {"ab abcdefgh", 5, {"ab", "abcde", "fgh"}},
        {"éé éé", 5, {"éé éé"}},
        {"éé éé", 4, {"éé", "éé"}},
        {"ééé", 2, {"éé", "é"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(dialogs::Wrapped(c.text, c.width), c.lines);
    }
    // Counting characters, not bytes, keeps each two-byte é whole.
    EXPECT_EQ(dialogs::LeadingCharacters("été", 2), "ét");
    EXPECT_EQ(dialogs::TrailingCharacters("été", 2), "té");
}

// A ten-line text between a static and a button, in 30 columns.
std::vector<ControlState> BoxDialog() {
    // The text is "1" to "10", one per line, joined by \r\n. Its tops (0, 10, 50) put the edit
    // second in reading order.
    std::string text = "1";
    for (int line = 2; line <= 10; ++line) text += "\r\n" + std::to_string(line);
    return {Control(ControlKind::Static, 0, "Haut", 0),
            Control(ControlKind::Edit, styles::kEditMultilineStyle, text, 10),
            Control(ControlKind::PushButton, styles::kDefaultPushButton, "OK", 50)};
}

TEST(TerminalLayout, AMultilineEditTakesTheRowsLeftAndKeepsItsScrollWithinItsText) {
    const struct {
        int terminalRows;
        int scroll;
        int boxRows;
        int shownScroll;
        const char* position;
    } cases[] = {
        // Eight rows for the rest: title and rule, static, box borders, button, key help.
        {14, 0, 5, 0, " 1-5 / 10 "}, {14, 2, 5, 2, " 3-7 / 10 "}, {14, 100, 5, 5, " 6-10 / 10 "},
        {8, 0, 3, 0, " 1-3 / 10 "},  {40, 7, 31, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.terminalRows << " rows, scrolled " << c.scroll);
        const std::vector<ControlState> controls = BoxDialog();
        dialogs::TerminalPlace place = dialogs::PlaceInReadingOrder(controls);
        // Scroll is indexed by control, and controls[1] is the multiline edit.
        place.scroll[1] = c.scroll;
        const dialogs::TerminalScreen screen =
            dialogs::LayOutDialog("Nom", controls, place, {32, c.terminalRows}, kHelp);
        EXPECT_EQ(screen.boxRows, c.boxRows);
        EXPECT_EQ(screen.scroll[1], c.shownScroll);
        const Lines lines = Plain(screen.lines);
        ASSERT_EQ(lines.size(), 8u + static_cast<std::size_t>(c.boxRows));
        EXPECT_EQ(lines[3], "  ┌" + dialogs::Repeated("─", 26) + "┐");
        // The first row inside the box shows the line after the scroll, here shownScroll + 1,
        // padded to 24 between "│ " and " │".
        EXPECT_EQ(lines[4], "  │ " + dialogs::Padded(std::to_string(c.shownScroll + 1), 24) + " │");
        const std::string position = c.position;
        // The bottom border ends with the position label. Its rule is shortened by the label's
        // length so the border stays 26 wide.
        EXPECT_EQ(lines[4 + static_cast<std::size_t>(c.boxRows)],
                  "  └" + dialogs::Repeated("─", 26 - static_cast<int>(position.size())) +
                      position + "┘");
    }
}

TEST(TerminalLayout, TheKeyHelpComesFromTheResourcesAndNamesWhatEnterPresses) {
    const dialogs::KeyHelp help = {
        platform::posix_resources::FindStringResource(TERMINAL_KEY_HELP_STRING)->text,
        platform::posix_resources::FindStringResource(TERMINAL_CONFIRM_STRING)->text};
    std::vector<ControlState> controls = BoxDialog();
    // The default push button's text, "OK", follows "Entrée : ".
    EXPECT_EQ(Plain(LayOut(controls, -1, {100, 24}, help).lines).back(),
              "Tab, flèches : déplacer  Espace : cocher  Entrée : OK");
    // With no default button left, the confirm string stands in for what Enter presses.
    controls[2].style = styles::kPushButton;
    EXPECT_EQ(Plain(LayOut(controls, -1, {100, 24}, help).lines).back(),
              "Tab, flèches : déplacer  Espace : cocher  Entrée : valider");
    // Cut to the width, which the terminal's own width bounds on either side.
    EXPECT_EQ(Plain(LayOut(controls, -1, {10, 24}, help).lines).back(),
              "Tab, flèches : déplacer  Espac");
    EXPECT_EQ(Plain(LayOut(controls, -1, {300, 24}, help).lines)[1], dialogs::Repeated("═", 98));
}

}  // namespace
