#include "platform/posix/dialogs/terminal_layout.h"

#include <algorithm>

#include "platform/posix/dialogs/terminal_text.h"
#include "platform/posix/resources/resource_styles.h"

namespace platform::posix_dialogs {
namespace {

namespace styles = platform::posix_resources;

constexpr char kBold[] = "\x1b[1m";
constexpr char kDim[] = "\x1b[2m";
constexpr char kReverse[] = "\x1b[7m";
constexpr char kPlain[] = "\x1b[0m";
constexpr char kUnderline[] = "\x1b[4m";
constexpr char kNoUnderline[] = "\x1b[24m";

constexpr int kWidestLayout = 98;
constexpr int kNarrowestLayout = 30;
constexpr int kWidestEdit = 40;

using Lines = std::vector<std::string>;

bool StartsCharacter(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; }

bool IsBlank(char byte) { return byte == ' ' || byte == '\r' || byte == '\n'; }

// A control's text as the terminal shows it: without its access marks ("&&" shows "&"),
// and which of its characters other than blanks and line ends is the access key, -1 for
// none. Wrapping drops only blanks, so that count finds the key in the wrapped lines.
struct ShownText {
    std::string text;
    int accessCharacter = -1;
};

ShownText WithoutAccessMarks(const std::string& text) {
    ShownText shown;
    int seen = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '&' && at + 1 < text.size()) {
            ++at;
            if (text[at] != '&' && shown.accessCharacter < 0) shown.accessCharacter = seen;
        }
        shown.text += text[at];
        if (StartsCharacter(text[at]) && !IsBlank(text[at])) ++seen;
    }
    return shown;
}

// The lines with the access key underlined, the way a Windows dialog marks it.
Lines Underlined(Lines lines, int accessCharacter) {
    if (accessCharacter < 0) return lines;
    int seen = 0;
    for (std::string& line : lines) {
        for (std::size_t at = 0; at < line.size(); ++at) {
            if (!StartsCharacter(line[at]) || IsBlank(line[at])) continue;
            if (seen++ != accessCharacter) continue;
            std::size_t end = at + 1;
            while (end < line.size() && !StartsCharacter(line[end])) ++end;
            line = line.substr(0, at) + kUnderline + line.substr(at, end - at) + kNoUnderline +
                   line.substr(end);
            return lines;
        }
    }
    return lines;
}

// How a control shows that it is disabled or has the focus.
struct Marking {
    std::string marker;  // in the two columns left of every control
    std::string style;
};

Marking MarkingOf(const ControlState& control, bool focused) {
    return {focused ? "> " : "  ",
            std::string(control.enabled ? "" : kDim) + (focused ? kReverse : "")};
}

// A check box or radio button: its mark, then its text wrapped beside it.
Lines LabelledLines(const std::string& mark, const ControlState& control, const Marking& marking,
                    int width) {
    const ShownText shown = WithoutAccessMarks(control.text);
    const Lines wrapped =
        Underlined(Wrapped(shown.text, width - 2 - DisplayWidth(mark)), shown.accessCharacter);
    Lines lines;
    for (std::size_t line = 0; line < wrapped.size(); ++line) {
        const std::string lead = line == 0 ? marking.marker + marking.style + mark
                                           : std::string(2 + mark.size(), ' ') + marking.style;
        lines.push_back(lead + wrapped[line] + kPlain);
    }
    return lines;
}

Lines StaticLines(const ControlState& control, const Marking& marking, int width) {
    const bool centered = (control.style & styles::kStaticKindMask) == styles::kStaticCenter;
    const ShownText shown = WithoutAccessMarks(control.text);
    const Lines wrapped = Wrapped(shown.text, width - 2);
    const Lines underlined = Underlined(wrapped, shown.accessCharacter);
    Lines lines;
    for (std::size_t line = 0; line < wrapped.size(); ++line) {
        lines.push_back("  " + (centered ? CenteringMargin(wrapped[line], width - 2) : "") +
                        marking.style + underlined[line] + kPlain);
    }
    return lines;
}

std::string GroupBoxLine(const ControlState& control, const Marking& marking, int width) {
    const ShownText shown = WithoutAccessMarks(control.text);
    return std::string("  ") + kBold + marking.style + "── " +
           Underlined({shown.text}, shown.accessCharacter)[0] + " " +
           Repeated("─", std::max(0, width - 6 - DisplayWidth(shown.text))) + kPlain;
}

std::string PushButtonLine(const ControlState& control, const Marking& marking, int width) {
    const bool isDefault = (control.style & styles::kButtonKindMask) == styles::kDefaultPushButton;
    const ShownText shown = WithoutAccessMarks(control.text);
    const std::string face = "[ " + shown.text + " ]";
    const int keyInFace = shown.accessCharacter < 0 ? -1 : shown.accessCharacter + 1;  // after "["
    return marking.marker + CenteringMargin(face, width - 2) + (isDefault ? kBold : "") +
           marking.style + Underlined({face}, keyInFace)[0] + kPlain;
}

// A one-line edit shows the end of its text, and a cursor when it has the focus.
std::string EditLine(const ControlState& control, const Marking& marking, bool focused, int width) {
    const int inner = std::min(width - 4, kWidestEdit);
    std::string shown = TrailingCharacters(control.text, inner - 1);
    if (focused) shown += "_";
    return marking.marker + "[" + marking.style + Padded(shown, inner) + kPlain + "]";
}

Lines ControlLines(const ControlState& control, bool focused, int width) {
    const Marking marking = MarkingOf(control, focused);
    const bool checked = control.checkState == kButtonChecked;
    switch (control.kind) {
        case ControlKind::Static:
            return StaticLines(control, marking, width);
        case ControlKind::GroupBox:
            return {GroupBoxLine(control, marking, width)};
        case ControlKind::CheckBox:
            return LabelledLines(checked ? "[x] " : "[ ] ", control, marking, width);
        case ControlKind::RadioButton:
            return LabelledLines(checked ? "(*) " : "( ) ", control, marking, width);
        case ControlKind::PushButton:
            return {PushButtonLine(control, marking, width)};
        case ControlKind::Edit: {
            Lines lines{EditLine(control, marking, focused, width)};
            // A balloon tip, under the field it speaks of.
            for (const std::string& line : Wrapped(control.tip, width - 4)) {
                if (!control.tip.empty())
                    lines.push_back(std::string("    ") + kBold + line + kPlain);
            }
            return lines;
        }
        default:
            return {};
    }
}

// " 4-6 / 10 " when the text is longer than the box; empty when it all shows.
std::string ScrollPosition(int first, int rows, int count) {
    if (count <= rows) return "";
    return " " + std::to_string(first + 1) + "-" + std::to_string(std::min(count, first + rows)) +
           " / " + std::to_string(count) + " ";
}

// A multi-line edit as a framed box of rows lines from *first on; *first is kept within
// the text.
Lines BoxLines(const ControlState& control, bool focused, int width, int rows, int* first) {
    const int inner = width - 6;
    const Lines text = Wrapped(control.text, inner);
    const int count = static_cast<int>(text.size());
    *first = std::min(*first, std::max(0, count - rows));
    const std::string border = focused ? kBold : "";
    Lines lines{MarkingOf(control, focused).marker + border + "┌" + Repeated("─", inner + 2) + "┐" +
                kPlain};
    for (int row = 0; row < rows; ++row) {
        const int line = *first + row;
        const std::string content = line < count ? text[static_cast<std::size_t>(line)] : "";
        lines.push_back("  " + border + "│" + kPlain + " " + (control.enabled ? "" : kDim) +
                        Padded(content, inner) + kPlain + " " + border + "│" + kPlain);
    }
    const std::string position = ScrollPosition(*first, rows, count);
    lines.push_back("  " + border + "└" + Repeated("─", inner + 2 - DisplayWidth(position)) +
                    position + "┘" + kPlain);
    return lines;
}

Lines HeaderLines(const std::string& title, int width) {
    return {CenteringMargin(title, width) + kBold + title + kPlain, Repeated("═", width)};
}

Lines FooterLines(const std::vector<ControlState>& controls, const KeyHelp& help, int width) {
    const ControlState* button = DefaultButton(controls);
    const std::string line = help.keys + (button != nullptr ? WithoutAccessMarks(button->text).text
                                                            : help.withoutDefaultButton);
    return {Repeated("─", width), std::string(kDim) + LeadingCharacters(line, width) + kPlain};
}

// Every control's lines but those of the multi-line edits, which share the rows left.
struct FixedPart {
    std::vector<Lines> blocks;  // by place in reading order; empty for a multi-line edit
    int rows = 0;               // with the boxes' borders
    int boxes = 0;
};

FixedPart LayOutFixedPart(const std::vector<ControlState>& controls, const TerminalPlace& place,
                          int width) {
    FixedPart part;
    for (const std::size_t index : place.order) {
        const ControlState& control = controls[index];
        if (IsMultilineEdit(control)) {
            part.blocks.emplace_back();
            ++part.boxes;
            part.rows += 2;
            continue;
        }
        part.blocks.push_back(ControlLines(control, static_cast<int>(index) == place.focus, width));
        part.rows += static_cast<int>(part.blocks.back().size());
    }
    return part;
}

void Append(const Lines& more, Lines* lines) {
    lines->insert(lines->end(), more.begin(), more.end());
}

}  // namespace

TerminalScreen LayOutDialog(const std::string& title, const std::vector<ControlState>& controls,
                            const TerminalPlace& place, TerminalSize size, const KeyHelp& help) {
    const int width = std::clamp(size.columns - 2, kNarrowestLayout, kWidestLayout);
    const Lines header = HeaderLines(title, width);
    const Lines footer = FooterLines(controls, help, width);
    const FixedPart fixed = LayOutFixedPart(controls, place, width);
    const int fixedRows = static_cast<int>(header.size() + footer.size()) + fixed.rows;
    TerminalScreen screen{header, place.scroll, kMinimumBoxRows};
    if (fixed.boxes > 0) {
        // The last row stays free: the line end after the last line would scroll it away.
        screen.boxRows = std::max(kMinimumBoxRows, (size.rows - 1 - fixedRows) / fixed.boxes);
    }
    for (std::size_t position = 0; position < place.order.size(); ++position) {
        const std::size_t index = place.order[position];
        if (!IsMultilineEdit(controls[index])) {
            Append(fixed.blocks[position], &screen.lines);
            continue;
        }
        Append(BoxLines(controls[index], static_cast<int>(index) == place.focus, width,
                        screen.boxRows, &screen.scroll[index]),
               &screen.lines);
    }
    Append(footer, &screen.lines);
    return screen;
}

}  // namespace platform::posix_dialogs
