#pragma once

// The posix stand-in's dialogs. A host keeps a template's controls and speaks to the
// program's dialog procedure as the Windows dialog manager does; a WEBBOOK_DIALOGS script
// answers it (dialog_script, dialog_modal, and the transcript the tests read), or a
// person does on the terminal (terminal_*: keys and session, place and layout, the view).

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dialog.h"
#include "platform/posix/resources/resource_tables.h"

namespace platform::posix_dialogs {
class DialogHost;
}

namespace platform {

// A window handle of the posix stand-in: the dialog itself or one of its controls.
struct WindowObject {
    posix_dialogs::DialogHost* host;
    int controlIndex;  // -1 for the dialog
};

}  // namespace platform

namespace platform::posix_dialogs {

inline constexpr unsigned kClickedNotification = 0;           // BN_CLICKED
inline constexpr unsigned kTextChangedNotification = 0x0300;  // EN_CHANGE

enum class ControlKind {
    PushButton,
    CheckBox,     // automatic or not, two or three states
    RadioButton,  // automatic or not
    GroupBox,
    Edit,
    Static,
    Other,
};

struct ControlState {
    int id;
    std::string className;  // as the template spells it
    ControlKind kind;
    std::uint32_t style;
    std::string text;
    bool enabled;
    unsigned checkState = 0;
    // An edit's selection in bytes of its text; equal ends are the caret alone.
    std::size_t selectionStart = 0;
    std::size_t selectionEnd = 0;
    WindowRectangle bounds;  // in pixels, relative to the dialog's client area
    WindowObject window;
    std::string tip;  // an edit's balloon tip, title and text, until the next action
};

// What became of a person's action on a control.
enum class ActionOutcome {
    Done,
    Ignored,        // the control is disabled
    NoSuchControl,  // the dialog has no control with that id
    NotAnEdit,      // text was typed into a control that takes none
};

// One open dialog: its controls and their state, and the delivery of messages to the
// dialog procedure as the Windows dialog manager delivers them. The host does not decide
// when the dialog is shown or answered: a script player or the terminal view drives it.
class DialogHost {
public:
    DialogHost(const posix_resources::DialogTemplate& dialogTemplate, DialogProcedure procedure);
    ~DialogHost();
    DialogHost(const DialogHost&) = delete;
    DialogHost& operator=(const DialogHost&) = delete;

    int TemplateId() const { return templateId_; }
    WindowHandle Handle() { return &window_; }

    // WM_INITDIALOG, with initParam as its lParam. A procedure that returns non-zero asks
    // the dialog manager to focus the first enabled tab stop; one that returns 0 keeps the
    // focus it set itself, if any.
    void Initialise(std::intptr_t initParam);

    // The control with the keyboard focus, as the procedure or the dialog manager gave it
    // at initialisation; nullptr for none. A view that moves the focus keeps its own.
    const ControlState* Focus() const;

    bool Ended() const { return ended_; }
    DialogResult Result() const { return result_; }
    void End(DialogResult result);

    // A person's click: nothing on a disabled control; an automatic check box or radio
    // button changes its state first, then the procedure hears of the click.
    ActionOutcome Click(int controlId);
    // The text of an edit field replaced, as a person or a test driver does; nothing on a
    // disabled edit.
    ActionOutcome ReplaceText(int controlId, const std::string& text);
    // The cancel command that Escape, Alt+F4 and the close box send.
    void Cancel();
    bool CloseDisabled() const { return closeDisabled_; }
    // What a balloon tip said gives way to the next action.
    void ClearTips();

    const std::string& Title() const { return title_; }
    const std::vector<ControlState>& Controls() const { return controls_; }
    ControlState* FindControl(int controlId);

    // The platform calls, on a handle that belongs to this host.
    static DialogHost* Owner(WindowHandle window);  // nullptr for an unknown handle
    ControlState* ControlOf(WindowHandle window);   // nullptr for the dialog itself
    bool IsDialog(WindowHandle window) const { return window == &window_; }
    void SetEnabled(WindowHandle window, bool enabled);
    void SetCheckState(ControlState* control, unsigned state);
    void SetTabStop(WindowHandle window, bool tabStop);
    void DisableClose() { closeDisabled_ = true; }
    bool RemoveCharacters(WindowHandle edit, bool (*refused)(char32_t character));
    void ShowTip(WindowHandle edit, const std::string& title, const std::string& text);
    std::string WindowText(WindowHandle window);
    void SetWindowText(WindowHandle window, const std::string& text);
    void SetFocus(WindowHandle window);
    void SetSelection(WindowHandle edit, int start, int end);
    WindowRectangle ScreenRectangle(WindowHandle window);
    void Move(WindowHandle window, const WindowRectangle& rectangle);

private:
    void SendCommand(int controlId, unsigned notification, WindowHandle control);
    void CheckRadioInGroup(std::size_t index);

    int templateId_;
    DialogProcedure procedure_;
    std::string title_;
    std::uint32_t style_;
    WindowRectangle rectangle_;  // the whole window, in screen pixels
    std::vector<ControlState> controls_;
    WindowObject window_;
    int focus_ = -1;  // control index
    bool ended_ = false;
    bool closeDisabled_ = false;
    DialogResult result_ = 0;
};

// The style's kind of control, from its class and the kind bits of its style.
ControlKind KindOfControl(const char* className, std::uint32_t style);

// Screen geometry of the stand-in: a virtual screen, and dialog units turned into pixels
// with the base units of an 8-point dialog font.
inline constexpr int kScreenWidth = 1024;
inline constexpr int kScreenHeight = 768;

// Runs a dialog of this template to its end, answered by the script in WEBBOOK_DIALOGS or
// else on the terminal. Returns the dialog's result, or -1 when it could not be created
// or its script failed.
DialogResult RunModalDialog(const posix_resources::DialogTemplate& dialogTemplate,
                            DialogProcedure procedure, std::intptr_t initParam);

}  // namespace platform::posix_dialogs
