#include "platform/desktop_shell.h"

#include <windows.h>

#include <exdisp.h>
#include <servprov.h>
#include <shldisp.h>
#include <shlobj.h>

#include <string>

#include "platform/com_objects.h"
#include "platform/text_conversion.h"

namespace platform {
namespace {

// SID_STopLevelBrowser: the service of a shell window's top-level browser.
constexpr GUID kTopLevelBrowserService = {
    0x4c96be40, 0x915c, 0x11cf, {0x99, 0xd3, 0x00, 0xaa, 0x00, 0x4a, 0xe8, 0x37}};

// Owns a process or thread token and closes it on every path.
class OwnedToken {
public:
    OwnedToken() = default;
    ~OwnedToken() {
        if (token_ != nullptr) CloseHandle(token_);
    }
    OwnedToken(const OwnedToken&) = delete;
    OwnedToken& operator=(const OwnedToken&) = delete;

    HANDLE* Receive() { return &token_; }
    HANDLE get() const { return token_; }

private:
    HANDLE token_ = nullptr;
};

// Owns a VARIANT and clears it (freeing a string it holds) on every path.
class OwnedVariant {
public:
    OwnedVariant() { VariantInit(&value_); }
    ~OwnedVariant() { VariantClear(&value_); }
    OwnedVariant(const OwnedVariant&) = delete;
    OwnedVariant& operator=(const OwnedVariant&) = delete;

    // Takes the string; false, holding nothing, when it could not be made.
    bool SetText(const char16_t* text) {
        VariantClear(&value_);
        const BSTR copy = SysAllocString(reinterpret_cast<const OLECHAR*>(text));
        if (copy == nullptr) return false;
        value_.vt = VT_BSTR;
        value_.bstrVal = copy;
        return true;
    }
    void SetNumber(LONG number) {
        VariantClear(&value_);
        value_.vt = VT_I4;
        value_.lVal = number;
    }
    VARIANT* get() { return &value_; }
    const VARIANT& value() const { return value_; }

private:
    VARIANT value_;
};

// The shell's scripting object of the desktop window: the one the desktop's user runs.
bool FindDesktopShellDispatch(ComPointer<IShellDispatch2>* shell) {
    ComPointer<IShellWindows> windows;
    if (FAILED(CoCreateInstance(CLSID_ShellWindows, nullptr, CLSCTX_LOCAL_SERVER,
                                __uuidof(IShellWindows), windows.Receive())) ||
        !windows) {
        return false;
    }
    OwnedVariant desktopLocation;
    desktopLocation.SetNumber(CSIDL_DESKTOP);
    OwnedVariant noRoot;
    long window = 0;
    ComPointer<IDispatch> desktop;
    if (windows->FindWindowSW(desktopLocation.get(), noRoot.get(), SWC_DESKTOP, &window,
                              SWFO_NEEDDISPATCH,
                              reinterpret_cast<IDispatch**>(desktop.Receive())) != S_OK ||
        !desktop) {
        return false;
    }
    ComPointer<IServiceProvider> services;
    ComPointer<IShellBrowser> browser;
    ComPointer<IShellView> view;
    ComPointer<IDispatch> background;
    ComPointer<IShellFolderViewDual> folderView;
    ComPointer<IDispatch> application;
    return SUCCEEDED(desktop->QueryInterface(__uuidof(IServiceProvider), services.Receive())) &&
           services &&
           SUCCEEDED(services->QueryService(kTopLevelBrowserService, __uuidof(IShellBrowser),
                                            browser.Receive())) &&
           browser &&
           SUCCEEDED(
               browser->QueryActiveShellView(reinterpret_cast<IShellView**>(view.Receive()))) &&
           view &&
           SUCCEEDED(
               view->GetItemObject(SVGIO_BACKGROUND, __uuidof(IDispatch), background.Receive())) &&
           background &&
           SUCCEEDED(
               background->QueryInterface(__uuidof(IShellFolderViewDual), folderView.Receive())) &&
           folderView &&
           SUCCEEDED(
               folderView->get_Application(reinterpret_cast<IDispatch**>(application.Receive()))) &&
           application &&
           SUCCEEDED(application->QueryInterface(__uuidof(IShellDispatch2), shell->Receive())) &&
           *shell;
}

// The desktop's shell may be slow to answer (still starting, or busy): asked again within
// this bound before the book is opened some other way.
constexpr ULONGLONG kShellWaitMilliseconds = 5000;
constexpr DWORD kShellRetryMilliseconds = 250;

bool WaitForDesktopShellDispatch(ComPointer<IShellDispatch2>* shell) {
    const ULONGLONG deadline = GetTickCount64() + kShellWaitMilliseconds;
    for (;;) {
        if (FindDesktopShellDispatch(shell)) return true;
        if (GetTickCount64() >= deadline) return false;
        Sleep(kShellRetryMilliseconds);
    }
}

}  // namespace

bool IsProcessElevated() {
    OwnedToken token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.Receive())) return false;
    TOKEN_ELEVATION elevation{};
    DWORD size = 0;
    return GetTokenInformation(token.get(), TokenElevation, &elevation, sizeof elevation, &size) &&
           elevation.TokenIsElevated != 0;
}

bool OpenWithDesktopShell(const char* file) {
    std::u16string widePath;
    if (!AnsiToWide(file, &widePath)) return false;
    ComPointer<IShellDispatch2> shell;
    if (!WaitForDesktopShellDispatch(&shell)) return false;

    OwnedVariant path;
    OwnedVariant verb;
    if (!path.SetText(widePath.c_str()) || !verb.SetText(u"open")) return false;
    OwnedVariant noArguments;
    OwnedVariant noFolder;
    OwnedVariant show;
    show.SetNumber(SW_SHOWNORMAL);
    // The desktop's process starts the application: let it bring its window to the front.
    AllowSetForegroundWindow(ASFW_ANY);
    return SUCCEEDED(shell->ShellExecute(path.value().bstrVal, noArguments.value(),
                                         noFolder.value(), verb.value(), show.value()));
}

}  // namespace platform
