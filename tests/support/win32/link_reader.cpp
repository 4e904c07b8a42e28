#include "tests/support/link_reader.h"

#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/tools/dialog_driver/owned_handle.h"

namespace {

// Wine runs a Linux program that CreateProcess names, but gives it no pipe for its output:
// the program writes to a file instead, and paths are handed over in the host's form.
std::string HostPath(const std::string& windowsPath) {
    using Conversion = char*(CDECL*)(const wchar_t*);
    const auto toHostPath = reinterpret_cast<Conversion>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    if (toHostPath == nullptr) return std::string();
    std::wstring wide(windowsPath.begin(), windowsPath.end());
    char* hostPath = toHostPath(wide.c_str());
    if (hostPath == nullptr) return std::string();
    std::string result(hostPath);
    HeapFree(GetProcessHeap(), 0, hostPath);
    return result;
}

}  // namespace

std::string LnkinfoOutput(const std::string& path) {
    char folder[MAX_PATH];
    char reservedPath[MAX_PATH];
    if (GetTempPathA(sizeof folder, folder) == 0 ||
        GetTempFileNameA(folder, "lnk", 0, reservedPath) == 0) {
        return "no temporary file for lnkinfo's output";
    }
    // The output appears under this name only once whole.
    const std::string outputPath = std::string(reservedPath) + ".txt";
    const std::string linkOnHost = HostPath(path);
    const std::string outputOnHost = HostPath(reservedPath) + ".txt";
    if (linkOnHost.empty() || outputOnHost == ".txt") {
        DeleteFileA(reservedPath);
        return "lnkinfo runs only under Wine, as a program of the Linux host";
    }
    std::string commandLine =
        "/bin/sh -c \"{ lnkinfo \\\"$1\\\" || echo lnkinfo failed or is missing: apt-get install "
        "liblnk-utils; } >\\\"$2.part\\\" 2>&1; mv \\\"$2.part\\\" \\\"$2\\\"\" sh \"" +
        linkOnHost + "\" \"" + outputOnHost + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &process)) {
        DeleteFileA(reservedPath);
        return "/bin/sh cannot be started under Wine";
    }
    const dialog_driver::OwnedHandle processHandle(process.hProcess);
    const dialog_driver::OwnedHandle threadHandle(process.hThread);
    // Wine does not wait for a host program's end: wait for its output instead.
    for (int waited = 0; GetFileAttributesA(outputPath.c_str()) == INVALID_FILE_ATTRIBUTES;
         waited += 20) {
        if (waited >= 30000) break;
        Sleep(20);
    }
    std::ifstream output(outputPath, std::ios::binary);
    std::ostringstream text;
    text << output.rdbuf();
    output.close();
    DeleteFileA(outputPath.c_str());
    DeleteFileA(reservedPath);
    return text.str().empty() ? "lnkinfo gave no output within 30 s" : text.str();
}
