#include "platform/posix/dialogs/terminal_dialog_view.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "platform/posix/dialogs/terminal_keys.h"
#include "platform/posix/dialogs/terminal_session.h"
#include "platform/posix/resources/resource_styles.h"

namespace platform::posix_dialogs {
namespace {

namespace styles = platform::posix_resources;

constexpr char kBold[] = "\x1b[1m";
constexpr char kDim[] = "\x1b[2m";
constexpr char kReverse[] = "\x1b[7m";
constexpr char kPlain[] = "\x1b[0m";
constexpr char kClearScreen[] = "\x1b[H\x1b[2J";

constexpr int kMinimumBoxRows = 3;
constexpr int kWidestLayout = 98;
constexpr int kNarrowestLayout = 30;

// Columns taken by a UTF-8 text: one per character, which holds for the Latin texts of
// the dialogs.
int DisplayWidth(const std::string& text) {
    int width = 0;
    for (const char character : text) {
        if ((static_cast<unsigned char>(character) & 0xC0) != 0x80) ++width;
    }
    return width;
}

// The first count characters of text.
std::string Leading(const std::string& text, int count) {
    std::size_t end = 0;
    for (int seen = 0; end < text.size(); ++end) {
        if ((static_cast<unsigned char>(text[end]) & 0xC0) != 0x80 && seen++ == count) break;
    }
    return text.substr(0, end);
}

std::string Trailing(const std::string& text, int count) {
    const int width = DisplayWidth(text);
    if (width <= count) return text;
    const std::string skipped = Leading(text, width - count);
    return text.substr(skipped.size());
}

std::string Padded(const std::string& text, int width) {
    const int missing = width - DisplayWidth(text);
    return missing > 0 ? text + std::string(static_cast<std::size_t>(missing), ' ') : text;
}

std::string Repeated(const char* piece, int count) {
    std::string text;
    for (int index = 0; index < count; ++index) text += piece;
    return text;
}

// Paragraphs end at CR LF, CR or LF; words wrap at blanks, and a word wider than the
// line is cut.
std::vector<std::string> Wrapped(const std::string& text, int width) {
    std::vector<std::string> lines;
    std::vector<std::string> paragraphs(1);
    for (std::size_t index = 0; index < text.size(); ++index) {
        if (text[index] == '\r' || text[index] == '\n') {
            if (text[index] == '\r' && index + 1 < text.size() && text[index + 1] == '\n') ++index;
            paragraphs.emplace_back();
        } else {
            paragraphs.back() += text[index];
        }
    }
    for (const std::string& paragraph : paragraphs) {
        std::string line;
        std::size_t start = 0;
        while (start <= paragraph.size()) {
            std::size_t end = paragraph.find(' ', start);
            if (end == std::string::npos) end = paragraph.size();
            std::string word = paragraph.substr(start, end - start);
            start = end + 1;
            while (DisplayWidth(word) > width) {
                if (!line.empty()) lines.push_back(line);
                line.clear();
                const std::string head = Leading(word, width);
                lines.push_back(head);
                word = word.substr(head.size());
            }
            const int needed = DisplayWidth(line) + (line.empty() ? 0 : 1) + DisplayWidth(word);
            if (needed > width) {
                lines.push_back(line);
                line = word;
            } else {
                line += (line.empty() ? "" : " ") + word;
            }
        }
        lines.push_back(line);
    }
    return lines;
}

// The blanks that centre text in width columns.
std::string CenteringMargin(const std::string& text, int width) {
    return std::string(static_cast<std::size_t>(std::max(0, (width - DisplayWidth(text)) / 2)),
                       ' ');
}

void WriteAll(const std::string& text) {
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t count = write(STDOUT_FILENO, text.data() + written, text.size() - written);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return;
        written += static_cast<std::size_t>(count);
    }
}

bool IsMultilineEdit(const ControlState& control) {
    return control.kind == ControlKind::Edit && (control.style & styles::kEditMultilineStyle) != 0;
}

bool IsEditable(const ControlState& control) {
    return control.kind == ControlKind::Edit && control.enabled &&
           (control.style & styles::kEditReadOnlyStyle) == 0;
}

class TerminalDialogView {
public:
    explicit TerminalDialogView(DialogHost* host)
        : host_(host), scroll_(host->Controls().size(), 0) {
        for (std::size_t index = 0; index < host->Controls().size(); ++index) {
            order_.push_back(index);
        }
        // Shown, and walked with Tab, from top to bottom and left to right.
        const std::vector<ControlState>& controls = host->Controls();
        std::stable_sort(order_.begin(), order_.end(), [&](std::size_t left, std::size_t right) {
            if (controls[left].bounds.top != controls[right].bounds.top) {
                return controls[left].bounds.top < controls[right].bounds.top;
            }
            return controls[left].bounds.left < controls[right].bounds.left;
        });
    }

    DialogResult Run(std::intptr_t initParam) {
        TerminalSession session;
        if (!session.Active()) return Fail("the terminal cannot be set up");
        host_->Initialise(initParam);
        PlaceInitialFocus();
        while (!host_->Ended()) {
            Draw();
            const TerminalKey key = ReadTerminalKey(STDIN_FILENO);
            if (key.kind == TerminalKey::Kind::Closed) return Fail("the terminal closed");
            if (key.kind == TerminalKey::Kind::Interrupt) {
                raise(SIGINT);  // the session's handler puts the terminal back first
                if (!session.Active()) return Fail("interrupted");
                continue;
            }
            Handle(key);
        }
        return host_->Result();
    }

private:
    DialogResult Fail(const char* reason) {
        std::fprintf(stderr, "%s: dialog %d failed: %s\n", program_invocation_short_name,
                     host_->TemplateId(), reason);
        return -1;
    }

    const ControlState& At(std::size_t index) const { return host_->Controls()[index]; }

    bool Focusable(std::size_t index) const {
        const ControlState& control = At(index);
        if (!control.enabled) return false;
        return control.kind == ControlKind::PushButton || control.kind == ControlKind::CheckBox ||
               control.kind == ControlKind::RadioButton || control.kind == ControlKind::Edit;
    }

    // The dialog manager's first choice, the first enabled tab stop; else the first
    // control that takes the focus at all.
    void PlaceInitialFocus() {
        for (std::size_t index = 0; index < host_->Controls().size(); ++index) {
            if (Focusable(index) && (At(index).style & styles::kTabStopStyle) != 0) {
                focus_ = static_cast<int>(index);
                return;
            }
        }
        for (const std::size_t index : order_) {
            if (Focusable(index)) {
                focus_ = static_cast<int>(index);
                return;
            }
        }
    }

    void MoveFocus(int step) {
        const int count = static_cast<int>(order_.size());
        int position = 0;
        for (int place = 0; place < count; ++place) {
            if (static_cast<int>(order_[static_cast<std::size_t>(place)]) == focus_)
                position = place;
        }
        if (focus_ < 0) position = step > 0 ? count - 1 : 0;
        for (int tried = 0; tried < count; ++tried) {
            position = (position + step + count) % count;
            const std::size_t index = order_[static_cast<std::size_t>(position)];
            if (Focusable(index)) {
                focus_ = static_cast<int>(index);
                return;
            }
        }
    }

    const ControlState* Focused() const {
        return focus_ < 0 ? nullptr : &At(static_cast<std::size_t>(focus_));
    }

    const ControlState* DefaultButton() const {
        for (const ControlState& control : host_->Controls()) {
            if (control.kind == ControlKind::PushButton &&
                (control.style & styles::kButtonKindMask) == styles::kDefaultPushButton) {
                return &control;
            }
        }
        return nullptr;
    }

    void Scroll(int lines) {
        const ControlState* focused = Focused();
        std::size_t target = scroll_.size();
        if (focused != nullptr && IsMultilineEdit(*focused)) {
            target = static_cast<std::size_t>(focus_);
        } else {
            for (const std::size_t index : order_) {
                if (IsMultilineEdit(At(index))) {
                    target = index;
                    break;
                }
            }
        }
        if (target < scroll_.size()) scroll_[target] = std::max(0, scroll_[target] + lines);
    }

    void Handle(const TerminalKey& key) {
        const ControlState* focused = Focused();
        const bool onMultiline = focused != nullptr && IsMultilineEdit(*focused);
        switch (key.kind) {
            case TerminalKey::Kind::Tab:
            case TerminalKey::Kind::Right:
                MoveFocus(1);
                break;
            case TerminalKey::Kind::BackTab:
            case TerminalKey::Kind::Left:
                MoveFocus(-1);
                break;
            case TerminalKey::Kind::Down:
                if (onMultiline)
                    Scroll(1);
                else
                    MoveFocus(1);
                break;
            case TerminalKey::Kind::Up:
                if (onMultiline)
                    Scroll(-1);
                else
                    MoveFocus(-1);
                break;
            case TerminalKey::Kind::PageDown:
                Scroll(boxRows_);
                break;
            case TerminalKey::Kind::PageUp:
                Scroll(-boxRows_);
                break;
            case TerminalKey::Kind::Enter:
                if (const ControlState* button = DefaultButton()) {
                    host_->Click(button->id);
                } else if (focused != nullptr && focused->kind == ControlKind::PushButton) {
                    host_->Click(focused->id);
                }
                break;
            case TerminalKey::Kind::Escape:
                host_->Cancel();
                break;
            case TerminalKey::Kind::Space:
                if (focused == nullptr) break;
                if (IsEditable(*focused)) {
                    host_->ReplaceText(focused->id, focused->text + " ");
                } else if (focused->kind != ControlKind::Edit) {
                    host_->Click(focused->id);
                }
                break;
            case TerminalKey::Kind::Backspace:
                if (focused != nullptr && IsEditable(*focused) && !focused->text.empty()) {
                    const int width = DisplayWidth(focused->text);
                    host_->ReplaceText(focused->id, Leading(focused->text, width - 1));
                }
                break;
            case TerminalKey::Kind::Text:
                if (focused != nullptr && IsEditable(*focused)) {
                    host_->ReplaceText(focused->id, focused->text + key.text);
                }
                break;
            default:
                break;
        }
    }

    // The lines of one control, the focused one marked; multi-line edits are drawn
    // separately, as they take the rows that are left.
    std::vector<std::string> ControlLines(const ControlState& control, bool focused,
                                          int width) const {
        const std::string style =
            std::string(control.enabled ? "" : kDim) + (focused ? kReverse : "");
        const std::string marker = focused ? "> " : "  ";
        std::vector<std::string> lines;
        auto labelled = [&](const std::string& mark, const std::string& text) {
            const std::vector<std::string> wrapped = Wrapped(text, width - 2 - DisplayWidth(mark));
            for (std::size_t line = 0; line < wrapped.size(); ++line) {
                const std::string lead =
                    line == 0 ? marker + style + mark : std::string(2 + mark.size(), ' ') + style;
                lines.push_back(lead + wrapped[line] + kPlain);
            }
        };
        switch (control.kind) {
            case ControlKind::Static: {
                const bool centered =
                    (control.style & styles::kStaticKindMask) == styles::kStaticCenter;
                for (const std::string& line : Wrapped(control.text, width - 2)) {
                    lines.push_back("  " + (centered ? CenteringMargin(line, width - 2) : "") +
                                    style + line + kPlain);
                }
                break;
            }
            case ControlKind::GroupBox:
                lines.push_back(std::string("  ") + kBold + style + "── " + control.text + " " +
                                Repeated("─", std::max(0, width - 6 - DisplayWidth(control.text))) +
                                kPlain);
                break;
            case ControlKind::CheckBox:
                labelled(control.checkState == kButtonChecked ? "[x] " : "[ ] ", control.text);
                break;
            case ControlKind::RadioButton:
                labelled(control.checkState == kButtonChecked ? "(*) " : "( ) ", control.text);
                break;
            case ControlKind::PushButton: {
                const bool isDefault =
                    (control.style & styles::kButtonKindMask) == styles::kDefaultPushButton;
                const std::string face = "[ " + control.text + " ]";
                lines.push_back(marker + CenteringMargin(face, width - 2) +
                                (isDefault ? kBold : "") + style + face + kPlain);
                break;
            }
            case ControlKind::Edit: {
                const int inner = std::min(width - 4, 40);
                std::string shown = Trailing(control.text, inner - 1);
                if (focused) shown += "_";
                lines.push_back(marker + "[" + style + Padded(shown, inner) + kPlain + "]");
                break;
            }
            default:
                break;
        }
        return lines;
    }

    std::vector<std::string> BoxLines(std::size_t index, bool focused, int width, int rows) {
        const ControlState& control = At(index);
        const int inner = width - 6;
        const std::vector<std::string> text = Wrapped(control.text, inner);
        const int count = static_cast<int>(text.size());
        const int last = std::max(0, count - rows);
        scroll_[index] = std::min(scroll_[index], last);
        const std::string marker = focused ? "> " : "  ";
        const std::string border = focused ? kBold : "";
        std::vector<std::string> lines;
        lines.push_back(marker + border + "┌" + Repeated("─", inner + 2) + "┐" + kPlain);
        for (int row = 0; row < rows; ++row) {
            const int line = scroll_[index] + row;
            const std::string content = line < count ? text[static_cast<std::size_t>(line)] : "";
            lines.push_back("  " + border + "│" + kPlain + " " + (control.enabled ? "" : kDim) +
                            Padded(content, inner) + kPlain + " " + border + "│" + kPlain);
        }
        std::string position;
        if (count > rows) {
            position = " " + std::to_string(scroll_[index] + 1) + "-" +
                       std::to_string(std::min(count, scroll_[index] + rows)) + " / " +
                       std::to_string(count) + " ";
        }
        lines.push_back("  " + border + "└" + Repeated("─", inner + 2 - DisplayWidth(position)) +
                        position + "┘" + kPlain);
        return lines;
    }

    void Draw() {
        winsize size{};
        int columns = 80;
        int rows = 24;
        if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
            columns = size.ws_col;
            rows = size.ws_row;
        }
        const int width = std::clamp(columns - 2, kNarrowestLayout, kWidestLayout);

        std::vector<std::string> header = {
            CenteringMargin(host_->Title(), width) + kBold + host_->Title() + kPlain,
            Repeated("═", width)};
        // Escape still sends the cancel command, but no dialog of the program acts on it:
        // the help offers only the keys that do something.
        const ControlState* button = DefaultButton();
        const std::string help = "Tab, flèches : déplacer  Espace : cocher  Entrée : " +
                                 (button != nullptr ? button->text : std::string("valider"));
        std::vector<std::string> footer = {Repeated("─", width),
                                           std::string(kDim) + Leading(help, width) + kPlain};

        std::vector<std::vector<std::string>> blocks(order_.size());
        int fixedRows = static_cast<int>(header.size() + footer.size());
        int boxes = 0;
        for (std::size_t place = 0; place < order_.size(); ++place) {
            const std::size_t index = order_[place];
            if (IsMultilineEdit(At(index))) {
                ++boxes;
                fixedRows += 2;  // its borders
                continue;
            }
            blocks[place] = ControlLines(At(index), static_cast<int>(index) == focus_, width);
            fixedRows += static_cast<int>(blocks[place].size());
        }
        boxRows_ = boxes == 0 ? kMinimumBoxRows
                              : std::max(kMinimumBoxRows, (rows - 1 - fixedRows) / boxes);

        std::string screen = kClearScreen;
        auto add = [&](const std::string& line) { screen += line + "\r\n"; };
        for (const std::string& line : header) add(line);
        for (std::size_t place = 0; place < order_.size(); ++place) {
            const std::size_t index = order_[place];
            if (IsMultilineEdit(At(index))) {
                for (const std::string& line :
                     BoxLines(index, static_cast<int>(index) == focus_, width, boxRows_)) {
                    add(line);
                }
            } else {
                for (const std::string& line : blocks[place]) add(line);
            }
        }
        for (const std::string& line : footer) add(line);
        WriteAll(screen);
    }

    DialogHost* host_;
    std::vector<std::size_t> order_;  // control indexes from top to bottom
    std::vector<int> scroll_;         // first line shown of each multi-line edit
    int focus_ = -1;                  // control index, -1 for none
    int boxRows_ = kMinimumBoxRows;
};

}  // namespace

DialogResult ShowOnTerminal(DialogHost* host, std::intptr_t initParam) {
    return TerminalDialogView(host).Run(initParam);
}

}  // namespace platform::posix_dialogs
