/*
 * Shows a dialog on the terminal and turns keys into the same host calls a script makes.
 * TerminalDialogView holds the DialogHost, a TerminalPlace with the focus, scroll and box height,
 * and key help texts from string resources. Run sets up a TerminalSession, initialises the host
 * and places the focus, then loops until the host ends: draw the whole screen, read one key,
 * handle it. Draw writes back the scroll and box rows the layout chose, which the page keys then
 * use.
 */
#include "platform/posix/dialogs/terminal_dialog_view.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/posix/dialogs/terminal_keys.h"
#include "platform/posix/dialogs/terminal_layout.h"
#include "platform/posix/dialogs/terminal_place.h"
#include "platform/posix/dialogs/terminal_session.h"
#include "platform/posix/dialogs/terminal_string_ids.h"
#include "platform/posix/dialogs/terminal_text.h"
#include "platform/posix/files/file_io.h"
#include "platform/posix/resources/resource_styles.h"
#include "platform/posix/resources/resource_tables.h"
#include "platform/posix/status/system_status.h"

namespace platform::posix_dialogs {
namespace {

constexpr char kClearScreen[] = "\x1b[H\x1b[2J";
constexpr TerminalSize kUsualTerminal = {80, 24};

// A missing string resource shows as empty text rather than failing the dialog.
std::string StringResourceText(unsigned id) {
    const posix_resources::StringResource* resource = posix_resources::FindStringResource(id);
    return resource != nullptr ? resource->text : "";
}

TerminalSize SizeOfTerminal() {
    winsize size{};
    // An ioctl failure or a reported zero width or height falls back to 80 columns by 24 rows.
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
        return {size.ws_col, size.ws_row};
    }
    return kUsualTerminal;
}

class TerminalDialogView {
public:
    // The reading order is computed once, from the controls as they stand at construction, before
    // Initialise runs.
    explicit TerminalDialogView(DialogHost* host)
        : host_(host),
          place_(PlaceInReadingOrder(host->Controls())),
          help_{StringResourceText(TERMINAL_KEY_HELP_STRING),
                StringResourceText(TERMINAL_CONFIRM_STRING)} {}

    DialogResult Run(std::intptr_t initParam) {
        TerminalSession session;
        // Initialise runs only after the terminal is set up, so a failed session leaves the dialog
        // procedure uncalled.
        if (!session.Active()) return Fail("the terminal cannot be set up");
        host_->Initialise(initParam);
        PlaceInitialFocus(Controls(), host_->Focus(), &place_);
        // Every pass redraws before reading, so keys that Handle ignores, Redraw and Unknown among
        // them, still refresh the screen.
        while (!host_->Ended()) {
            Draw();
            const TerminalKey key = ReadTerminalKey(STDIN_FILENO);
            if (key.kind == TerminalKey::Kind::Closed) return Fail("the terminal closed");
            // Ctrl+C is read as a key, so it is raised as SIGINT here; if the session is no longer
            // active afterwards the dialog fails, otherwise the loop carries on.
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
        posix_status::Diagnose("dialog " + std::to_string(host_->TemplateId()) +
                               " failed: " + reason);
        // The same -1 the scripted path returns for a failed dialog.
        return -1;
    }

    const std::vector<ControlState>& Controls() const { return host_->Controls(); }

    void Handle(const TerminalKey& key) {
        // Any key clears balloon tips first, so a tip shows only until the next key.
        host_->ClearTips();
        switch (key.kind) {
            case TerminalKey::Kind::Tab:
                return MoveToTabStop(Controls(), 1, &place_);
            case TerminalKey::Kind::BackTab:
                return MoveToTabStop(Controls(), -1, &place_);
            case TerminalKey::Kind::Down:
            case TerminalKey::Kind::Right:
                return ChooseInGroup(StepVertically(Controls(), 1, &place_));
            case TerminalKey::Kind::Up:
            case TerminalKey::Kind::Left:
                return ChooseInGroup(StepVertically(Controls(), -1, &place_));
            case TerminalKey::Kind::AltText:
                return PressAccessKey(key.text);
            case TerminalKey::Kind::PageDown:
                // Page keys scroll by boxRows, the box height set by the last Draw.
                return ScrollBox(Controls(), place_.boxRows, &place_);
            case TerminalKey::Kind::PageUp:
                return ScrollBox(Controls(), -place_.boxRows, &place_);
            case TerminalKey::Kind::Enter:
                return PressEnter();
            case TerminalKey::Kind::Escape:
                return host_->Cancel();
            case TerminalKey::Kind::Space:
                return PressSpace();
            case TerminalKey::Kind::Backspace:
                return EraseLastCharacter();
            case TerminalKey::Kind::Text:
                return Type(key.text);
            default:
                return;
        }
    }

    // As the dialog manager does: an arrow that reaches an automatic radio button chooses it.
    void ChooseInGroup(const ControlState* reached) {
        // Only an automatic radio button that is not yet checked gets a click, so arrowing onto
        // the chosen one does nothing.
        if (reached != nullptr && reached->kind == ControlKind::RadioButton &&
            (reached->style & posix_resources::kButtonKindMask) ==
                posix_resources::kAutomaticRadioButton &&
            reached->checkState != kButtonChecked) {
            host_->Click(reached->id);
        }
    }

    // A label's or a frame's key leads to the control after it; a button's presses it.
    void PressAccessKey(const std::string& key) {
        const ControlState* control = FindAccessKey(Controls(), key, place_);
        if (control == nullptr) return;
        // focus is an index into the controls vector, taken from the pointer's offset within it.
        place_.focus = static_cast<int>(control - Controls().data());
        if (control->kind == ControlKind::Static || control->kind == ControlKind::GroupBox) {
            return MoveToTabStop(Controls(), 1, &place_);
        }
        host_->Click(control->id);
    }

    // The default push button, else the focused push button.
    void PressEnter() {
        const ControlState* focused = FocusedControl(Controls(), place_);
        // A default button takes Enter even when another push button has the focus.
        if (const ControlState* button = DefaultButton(Controls())) {
            host_->Click(button->id);
        } else if (focused != nullptr && focused->kind == ControlKind::PushButton) {
            host_->Click(focused->id);
        }
    }

    // A blank in an edit field, a click on any other control.
    void PressSpace() {
        const ControlState* focused = FocusedControl(Controls(), place_);
        if (focused == nullptr) return;
        // An edit that is not editable takes neither a blank nor a click.
        if (IsEditable(*focused)) {
            host_->ReplaceText(focused->id, focused->text + " ");
        } else if (focused->kind != ControlKind::Edit) {
            host_->Click(focused->id);
        }
    }

    void EraseLastCharacter() {
        const ControlState* focused = FocusedControl(Controls(), place_);
        if (focused == nullptr || !IsEditable(*focused) || focused->text.empty()) return;
        // Rebuilds the text one display column shorter through LeadingCharacters and hands the
        // host the whole new text, as typing does.
        host_->ReplaceText(focused->id,
                           LeadingCharacters(focused->text, DisplayWidth(focused->text) - 1));
    }

    // Into an edit field; elsewhere a letter is an access key, as Alt with it is.
    void Type(const std::string& text) {
        const ControlState* focused = FocusedControl(Controls(), place_);
        if (focused != nullptr && IsEditable(*focused)) {
            // Typed text always goes to the end of the field, and ReplaceText receives the whole
            // new text.
            host_->ReplaceText(focused->id, focused->text + text);
        } else if (focused == nullptr || focused->kind != ControlKind::Edit) {
            PressAccessKey(text);
        }
    }

    void Draw() {
        const TerminalScreen screen =
            LayOutDialog(host_->Title(), Controls(), place_, SizeOfTerminal(), help_);
        // The layout may clamp scroll positions and size boxes to the terminal, so its choices
        // replace the old ones before the next key uses them.
        place_.scroll = screen.scroll;
        place_.boxRows = screen.boxRows;
        std::string text = kClearScreen;
        for (const std::string& line : screen.lines) text += line + "\r\n";
        posix_files::WriteAll(STDOUT_FILENO, text);
    }

    DialogHost* host_;
    TerminalPlace place_;
    KeyHelp help_;
};

}  // namespace

DialogResult ShowOnTerminal(DialogHost* host, std::intptr_t initParam) {
    return TerminalDialogView(host).Run(initParam);
}

}  // namespace platform::posix_dialogs
