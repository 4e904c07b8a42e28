#include "platform/process_entry.h"

#include <windows.h>

#include "platform/win32/converted_command_line.h"

namespace {

// The program is started from download and temporary folders, where anyone may have left
// a DLL under a system DLL's name: every DLL loaded from here on is looked for in the
// system folder only. The program's own imports are all DLLs that Windows takes from
// there in any case. A COM server registered with its full path still loads from that
// path, with the DLLs of its own folder.
void SearchSystemFolderOnly() {
    using SetDirectories = BOOL(WINAPI*)(DWORD);
    // Looked up, not imported: Windows Vista and an unpatched Windows 7 lack it, and an
    // import the loader cannot resolve would keep the program from starting at all.
    const FARPROC found =
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories");
    if (found != nullptr) {
        const auto setDirectories =
            reinterpret_cast<SetDirectories>(reinterpret_cast<void (*)()>(found));
        if (setDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32) != FALSE) return;
    }
    // At least the current folder is then left out of the search.
    SetDllDirectoryW(L"");
}

}  // namespace

// The ANSI command line that Windows offers has every character the code page cannot hold
// turned into a look-alike, which can be a quote or a hyphen: the line is read as Windows
// holds it instead, so nothing in a folder's name can become an option.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE /*previousInstance*/, LPSTR /*ansiCommandLine*/,
                   int /*showCommand*/) {
    SearchSystemFolderOnly();
    const platform::ConvertedCommandLine commandLine(
        reinterpret_cast<const char16_t*>(GetCommandLineW()));
    return ProgramEntry(instance, commandLine.text().c_str());
}
