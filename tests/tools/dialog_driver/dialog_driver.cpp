/*
 * Drives a dialog of another process from outside. Dialogs are found by enumerating top-level
 * windows of class #32770 and are then read control by control. Every message to the other process
 * goes through Send, which gives up after 30 seconds rather than hang on a stuck program. Actions
 * either send window messages straight to a control or the dialog, or inject real key presses with
 * SendInput after bringing the dialog to the foreground. Dialog base units are measured on a
 * hidden copy of the same template, built in this process from the dialog's program file.
 */
#include "tests/tools/dialog_driver/dialog_driver.h"

#include <thread>
#include <utility>

#include "tests/tools/dialog_driver/owned_handle.h"
#include "tests/tools/dialog_driver/wide_text.h"

namespace dialog_driver {
namespace {

// How often the waiting loops look again for a window or for the foreground.
constexpr std::chrono::milliseconds kPollInterval{50};
const LPCWSTR kDialogResourceType = MAKEINTRESOURCEW(5);  // RT_DIALOG, in its wide form
// Long enough for a loaded machine; a dialog that answers nothing in that time is stuck.
constexpr UINT kAnswerTimeoutMilliseconds = 30000;

// Sends a message as SendMessage does, but gives up on a program that stopped answering.
bool Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result = nullptr) {
    // SendMessageTimeoutW returns 0 on timeout or failure; the answer reaches result only when the
    // message got through, so on failure a caller's default value stays.
    DWORD_PTR answer = 0;
    if (SendMessageTimeoutW(window, message, wParam, lParam, SMTO_NORMAL,
                            kAnswerTimeoutMilliseconds, &answer) == 0) {
        return false;
    }
    if (result != nullptr) *result = static_cast<LRESULT>(answer);
    return true;
}

std::string NotAnswering(const char* what) {
    // Read first, before building the text can change the thread's last error.
    const DWORD error = GetLastError();
    return std::string("the dialog did not answer ") + what + " (error " + std::to_string(error) +
           ")";
}

std::string NoControl(int controlId) {
    return "the dialog has no control " + std::to_string(controlId);
}

std::string ClassName(HWND window) {
    wchar_t name[256];
    const int length = GetClassNameW(window, name, 256);
    // A zero or negative length gives an empty name. Only a to z are raised, so Button reads as
    // BUTTON and the comparisons with BUTTON, EDIT and #32770 hold whatever case the system
    // reports.
    std::string text = Utf8FromWide(std::wstring(name, length > 0 ? length : 0));
    for (char& character : text) {
        if (character >= 'a' && character <= 'z') {
            character = static_cast<char>(character - 'a' + 'A');
        }
    }
    return text;
}

// The caption the system keeps for the window: no message reaches the program, so a
// stuck program cannot stall a search.
std::string Caption(HWND window) {
    // One extra character leaves room for the terminator; the string is then cut to the length
    // actually copied.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    const int length = GetWindowTextW(window, text.data(), static_cast<int>(text.size()));
    text.resize(static_cast<std::size_t>(length > 0 ? length : 0));
    return Utf8FromWide(text);
}

// A control's own text: an edit keeps it to itself, so ask the control.
std::string ControlText(HWND control) {
    LRESULT length = 0;
    // A zero or negative length, or no answer, all give empty text.
    if (!Send(control, WM_GETTEXTLENGTH, 0, 0, &length) || length <= 0) return {};
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    LRESULT copied = 0;
    if (!Send(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), &copied)) {
        return {};
    }
    // WM_GETTEXT answers with the number of characters copied, without the terminator.
    text.resize(static_cast<std::size_t>(copied));
    return Utf8FromWide(text);
}

bool IsCheckButton(const std::string& className, DWORD style) {
    if (className != "BUTTON") return false;
    // BS_TYPEMASK keeps only the button type, so push buttons and group boxes fall to the default
    // case and have no check state.
    switch (style & BS_TYPEMASK) {
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
        case BS_RADIOBUTTON:
        case BS_3STATE:
        case BS_AUTO3STATE:
        case BS_AUTORADIOBUTTON:
            return true;
        default:
            return false;
    }
}

CheckState ReadCheckState(HWND button) {
    // If the message fails, state keeps BST_UNCHECKED and the button reads as unchecked.
    LRESULT state = BST_UNCHECKED;
    Send(button, BM_GETCHECK, 0, 0, &state);
    switch (state) {
        case BST_CHECKED:
            return CheckState::Checked;
        case BST_INDETERMINATE:
            return CheckState::Indeterminate;
        default:
            return CheckState::Unchecked;
    }
}

RECT RelativeToClientArea(HWND dialog, RECT rectangle) {
    // A RECT is two POINTs, top-left then bottom-right, so both corners map in one call.
    MapWindowPoints(HWND_DESKTOP, dialog, reinterpret_cast<POINT*>(&rectangle), 2);
    return rectangle;
}

struct DialogSearch {
    const DialogQuery* query;
    HWND found;
};

BOOL CALLBACK InspectTopLevelWindow(HWND window, LPARAM context) {
    auto* search = reinterpret_cast<DialogSearch*>(context);
    if (!IsWindowVisible(window) || ClassName(window) != "#32770") return TRUE;
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    if (search->query->processId != 0 && processId != search->query->processId) return TRUE;
    if (!search->query->title.empty() && Caption(window) != search->query->title) return TRUE;
    search->found = window;
    // FALSE ends the enumeration, so the first matching window EnumWindows reaches is the one
    // found.
    return FALSE;
}

// Returning FALSE for every message leaves all of them to the default dialog handling, so the twin
// runs none of the program's code.
INT_PTR CALLBACK IgnoreEveryMessage(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

struct TwinSearch {
    HMODULE module;
    std::string title;
    std::optional<DialogBaseUnits> baseUnits;
};

// Builds each dialog template of the module in turn; a template that cannot be made, or whose
// caption differs, lets the enumeration go on.
BOOL CALLBACK MeasureTemplate(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR context) {
    auto* search = reinterpret_cast<TwinSearch*>(context);
    // Templates carry no WS_VISIBLE, so the twin is never shown.
    const OwnedWindow twin(
        CreateDialogParamW(search->module, name, nullptr, IgnoreEveryMessage, 0));
    if (twin.get() == nullptr || Caption(twin.get()) != search->title) return TRUE;
    // Mapping a 4 by 8 rectangle gives pixels per 4 horizontal and per 8 vertical units, e.g.
    // right 7 and bottom 16 for a font that makes those sizes.
    RECT units{0, 0, 4, 8};
    if (!MapDialogRect(twin.get(), &units)) return TRUE;
    search->baseUnits = DialogBaseUnits{units.right, units.bottom};
    // FALSE stops at the first template with the dialog's title, so a later template with the same
    // caption is never measured.
    return FALSE;
}

std::wstring ProgramFileOf(HWND window) {
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    const OwnedHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
    if (process.get() == nullptr) return {};
    // 32768 wide characters cover the longest extended-length path; length goes in as the buffer
    // size and comes back as the number of characters written.
    std::wstring path(32768, L'\0');
    DWORD length = static_cast<DWORD>(path.size());
    if (!QueryFullProcessImageNameW(process.get(), 0, path.data(), &length)) return {};
    path.resize(length);
    return path;
}

// The keyboard reaches the foreground window's thread only.
std::string BringToForeground(HWND dialog) {
    // Retries every 50 ms for up to ten seconds, and stops early when the dialog closes, since a
    // closed dialog can never take the keys.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (GetForegroundWindow() != dialog) {
        if (!IsDialogOpen(dialog)) return "the dialog closed before the keys";
        if (std::chrono::steady_clock::now() >= deadline) {
            return "the dialog did not come to the foreground";
        }
        SetForegroundWindow(dialog);
        std::this_thread::sleep_for(kPollInterval);
    }
    return {};
}

INPUT KeyInput(WORD virtualKey, bool release, WORD character = 0) {
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtualKey;
    input.ki.wScan = character;
    // With a character, wVk is 0 and wScan carries one UTF-16 unit under KEYEVENTF_UNICODE, which
    // arrives as VK_PACKET; otherwise the virtual key is sent as it is.
    input.ki.dwFlags = (release ? KEYEVENTF_KEYUP : 0) | (character != 0 ? KEYEVENTF_UNICODE : 0);
    return input;
}

std::string SendKeys(HWND dialog, const std::vector<INPUT>& inputs) {
    const std::string problem = BringToForeground(dialog);
    if (!problem.empty()) return problem;
    // SendInput takes a non-const array, hence the copy.
    std::vector<INPUT> sent = inputs;
    // SendInput returns how many events it inserted; anything fewer than all of them counts as a
    // failure.
    if (SendInput(static_cast<UINT>(sent.size()), sent.data(), sizeof(INPUT)) != sent.size()) {
        return "the key presses were not taken (error " + std::to_string(GetLastError()) + ")";
    }
    // Let the dialog take them before anything else is read or pressed.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return {};
}

// The virtual key of a key's name; 0 for none.
WORD VirtualKey(const std::string& name) {
    // Names are matched exactly, with their case.
    static const struct {
        const char* name;
        WORD key;
    } kKeys[] = {{"Tab", VK_TAB},       {"Enter", VK_RETURN}, {"Space", VK_SPACE},
                 {"Escape", VK_ESCAPE}, {"Up", VK_UP},        {"Down", VK_DOWN},
                 {"Left", VK_LEFT},     {"Right", VK_RIGHT},  {"F4", VK_F4}};
    for (const auto& known : kKeys) {
        if (name == known.name) return known.key;
    }
    // The virtual-key codes of A to Z and 0 to 9 equal their ASCII codes, so N gives 0x4E; a
    // lowercase letter or any other text gives 0.
    if (name.size() == 1 &&
        ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= '0' && name[0] <= '9'))) {
        return static_cast<WORD>(name[0]);
    }
    return 0;
}

}  // namespace

std::string PressKey(HWND dialog, const std::string& key) {
    WORD modifier = 0;
    std::string name = key;
    // Each prefix is stripped in list order, e.g. Alt+F4 leaves modifier VK_MENU and name F4.
    for (const auto& [prefix, virtualKey] :
         {std::pair<std::string, WORD>{"Shift+", VK_SHIFT}, {"Alt+", VK_MENU}}) {
        if (name.compare(0, prefix.size(), prefix) == 0) {
            modifier = virtualKey;
            name = name.substr(prefix.size());
        }
    }
    const WORD virtualKey = VirtualKey(name);
    if (virtualKey == 0) return "no such key: " + key;
    std::vector<INPUT> inputs;
    // Modifier down, key down, key up, modifier up: four events for Alt+F4, two for a plain Tab.
    if (modifier != 0) inputs.push_back(KeyInput(modifier, false));
    inputs.push_back(KeyInput(virtualKey, false));
    inputs.push_back(KeyInput(virtualKey, true));
    if (modifier != 0) inputs.push_back(KeyInput(modifier, true));
    return SendKeys(dialog, inputs);
}

std::string TypeOnKeyboard(HWND dialog, const std::string& text) {
    std::vector<INPUT> inputs;
    // Each UTF-16 unit becomes a press and a release, so é gives two events and a character
    // outside the basic plane gives four, one pair per surrogate.
    for (const wchar_t character : WideFromUtf8(text)) {
        inputs.push_back(KeyInput(0, false, static_cast<WORD>(character)));
        inputs.push_back(KeyInput(0, true, static_cast<WORD>(character)));
    }
    return SendKeys(dialog, inputs);
}

std::vector<int> TabCycle(HWND dialog) {
    std::vector<int> ids;
    // GetNextDlgTabItem with no control starts at the first tab stop; following it comes back to
    // that first one after the last.
    const HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
    // The cap of 64 ends the walk if the chain never comes back to the first control.
    for (HWND control = first; control != nullptr && ids.size() < 64;) {
        const int id = GetDlgCtrlID(control);
        // A template's -1 id reads back as 0xFFFF from the 16-bit field and is reported as -1.
        ids.push_back(id == 0xFFFF ? -1 : id);
        control = GetNextDlgTabItem(dialog, control, FALSE);
        if (control == first) break;
    }
    return ids;
}

HWND FindDialog(const DialogQuery& query) {
    DialogSearch search{&query, nullptr};
    // The query and the result reach the callback through the LPARAM.
    EnumWindows(InspectTopLevelWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND WaitForDialog(const DialogQuery& query, std::chrono::milliseconds timeout, HANDLE process) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (HWND dialog = FindDialog(query)) return dialog;
        // A zero wait only checks whether the process has ended, without blocking.
        const bool ended = process != nullptr && WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
        if (ended || std::chrono::steady_clock::now() >= deadline) return nullptr;
        std::this_thread::sleep_for(kPollInterval);
    }
}

bool IsDialogOpen(HWND dialog) { return IsWindow(dialog) && IsWindowVisible(dialog); }

DialogState ReadDialog(HWND dialog) {
    DialogState state;
    state.title = Caption(dialog);
    state.style = static_cast<DWORD>(GetWindowLongW(dialog, GWL_STYLE));
    GetWindowRect(dialog, &state.screenRectangle);
    GetClientRect(dialog, &state.clientRectangle);
    // Child windows stay in creation order unless someone reorders them, and nothing in
    // a dialog does.
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        ControlState control;
        control.window = child;
        const int id = GetDlgCtrlID(child);
        control.id = id == 0xFFFF ? -1 : id;  // a DIALOG template's -1 is a 16-bit id
        control.className = ClassName(child);
        control.style = static_cast<DWORD>(GetWindowLongW(child, GWL_STYLE));
        control.enabled = IsWindowEnabled(child) != FALSE;
        // Only check-style buttons are asked for a state; every other control keeps
        // NotACheckButton.
        if (IsCheckButton(control.className, control.style)) control.check = ReadCheckState(child);
        control.text = ControlText(child);
        GetWindowRect(child, &control.screenRectangle);
        control.clientRectangle = RelativeToClientArea(dialog, control.screenRectangle);
        state.controls.push_back(std::move(control));
    }
    return state;
}

std::optional<DialogBaseUnits> FindDialogBaseUnits(HWND dialog) {
    // The module is loaded as data only, so none of its code runs while templates are built from
    // its resources.
    const std::wstring programFile = ProgramFileOf(dialog);
    if (programFile.empty()) return std::nullopt;
    const OwnedModule module(
        LoadLibraryExW(programFile.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    if (module.get() == nullptr) return std::nullopt;
    // The match is by the caption the dialog shows now, so a dialog whose program changed its
    // title at run time finds no template.
    TwinSearch search{module.get(), Caption(dialog), std::nullopt};
    EnumResourceNamesW(module.get(), kDialogResourceType, MeasureTemplate,
                       reinterpret_cast<LONG_PTR>(&search));
    return search.baseUnits;
}

DialogUnitRectangle ToDialogUnits(const RECT& pixels, const DialogBaseUnits& baseUnits) {
    // MulDiv rounds to the nearest whole unit: with horizontal 7, a left of 14 pixels gives 14*4/7
    // = 8 units, and a width of 100 pixels gives 57.
    return DialogUnitRectangle{MulDiv(pixels.left, 4, baseUnits.horizontal),
                               MulDiv(pixels.top, 8, baseUnits.vertical),
                               MulDiv(pixels.right - pixels.left, 4, baseUnits.horizontal),
                               MulDiv(pixels.bottom - pixels.top, 8, baseUnits.vertical)};
}

// Only an EDIT control is read; any other class or a missing id gives nothing.
std::optional<EditView> ReadEditView(HWND dialog, int controlId) {
    HWND edit = GetDlgItem(dialog, controlId);
    if (edit == nullptr || ClassName(edit) != "EDIT") return std::nullopt;
    // Pointers cannot cross to another process: without them, the selection comes back in
    // the result's two halves, which hold any text shorter than 64 K characters.
    LRESULT selection = 0;
    EditView view;
    if (!Send(edit, EM_GETSEL, 0, 0, &selection) ||
        !Send(edit, EM_GETFIRSTVISIBLELINE, 0, 0, &view.firstVisibleLine)) {
        return std::nullopt;
    }
    // The start is in the low word and the end in the high word, e.g. 0x00050002 means characters
    // 2 to 5.
    view.selectionStart = LOWORD(selection);
    view.selectionEnd = HIWORD(selection);
    return view;
}

HWND FocusedWindow(HWND dialog) {
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    // The focus is read for the dialog's own thread, since each thread keeps its own focus.
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &info)) return nullptr;
    return info.hwndFocus;
}

std::string Click(HWND dialog, int controlId) {
    HWND control = GetDlgItem(dialog, controlId);
    if (control == nullptr) return NoControl(controlId);
    // Wine's BM_CLICK still notifies the dialog for a disabled button, where a person's
    // click would do nothing.
    if (!IsWindowEnabled(control) || !IsWindowVisible(control)) return {};
    // BM_CLICK presses and releases the button as a mouse click would, so the dialog gets its
    // BN_CLICKED.
    if (!Send(control, BM_CLICK, 0, 0)) return NotAnswering("the click");
    return {};
}

std::string TypeText(HWND dialog, int controlId, const std::string& text) {
    HWND control = GetDlgItem(dialog, controlId);
    if (control == nullptr) return NoControl(controlId);
    if (ClassName(control) != "EDIT") {
        return "control " + std::to_string(controlId) + " is no edit";
    }
    // A disabled or hidden edit is left untouched and counts as no problem, as in Click.
    if (!IsWindowEnabled(control) || !IsWindowVisible(control)) return {};
    const std::wstring wide = WideFromUtf8(text);
    LRESULT accepted = FALSE;
    if (!Send(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str()), &accepted)) {
        return NotAnswering("the typing");
    }
    // WM_SETTEXT answers TRUE when the edit took the text; any other answer is reported.
    if (!accepted) return "edit " + std::to_string(controlId) + " refused the text";
    // A single-line edit tells the dialog of the change itself; a multi-line one says
    // nothing about WM_SETTEXT, while typing into it would.
    if ((GetWindowLongW(control, GWL_STYLE) & ES_MULTILINE) != 0 &&
        !Send(dialog, WM_COMMAND, MAKEWPARAM(controlId, EN_CHANGE),
              reinterpret_cast<LPARAM>(control))) {
        return NotAnswering("the change of text");
    }
    return {};
}

std::string SendCancel(HWND dialog) {
    // The button's handle goes with the command as a real click would carry it; without an
    // IDCANCEL button it is null.
    const LPARAM cancelButton = reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL));
    if (!Send(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), cancelButton)) {
        return NotAnswering("the cancel command");
    }
    return {};
}

std::string CloseWithCloseBox(HWND dialog) {
    // SC_CLOSE goes to the dialog's default window handling, the same path the close box takes.
    if (!Send(dialog, WM_SYSCOMMAND, SC_CLOSE, 0)) return NotAnswering("the close command");
    return {};
}

std::string PressAltF4(HWND dialog) {
    // One press of F4 (scan code 0x3E) while Alt is held: the context code, bit 29, says
    // Alt is down; the release also sets the previous state and transition bits.
    const LPARAM press = 1 | (0x3E << 16) | (1 << 29);
    // Bit 31 is shifted as an LPARAM because 1 << 31 does not fit a positive int.
    const LPARAM release = press | (1 << 30) | (static_cast<LPARAM>(1) << 31);
    if (!Send(dialog, WM_SYSKEYDOWN, VK_F4, press) || !Send(dialog, WM_SYSKEYUP, VK_F4, release)) {
        return NotAnswering("Alt+F4");
    }
    // The default handling posts the close command, which the dialog manager turns into
    // a posted cancel command: let both arrive before anything else does.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    return {};
}

}  // namespace dialog_driver
