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
    char outputPath[MAX_PATH];
    if (GetTempPathA(sizeof folder, folder) == 0 ||
        GetTempFileNameA(folder, "lnk", 0, outputPath) == 0) {
        return "no temporary file for lnkinfo's output";
    }
    const std::string linkOnHost = HostPath(path);
    const std::string outputOnHost = HostPath(outputPath);
    if (linkOnHost.empty() || outputOnHost.empty()) {
        DeleteFileA(outputPath);
        return "lnkinfo runs only under Wine, as a program of the Linux host";
    }
    std::string commandLine =
        "/bin/sh -c \"exec lnkinfo \\\"$1\\\" >\\\"$2\\\" 2>&1 || "
        "echo lnkinfo cannot be started: apt-get install liblnk-utils "
        ">\\\"$2\\\"\" sh \"" +
        linkOnHost + "\" \"" + outputOnHost + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        DeleteFileA(outputPath);
        return "/bin/sh cannot be started under Wine";
    }
    OwnedHandle processHandle(process.hProcess);
    OwnedHandle threadHandle(process.hThread);
    WaitForSingleObject(process.hProcess, INFINITE);
    std::ifstream output(outputPath, std::ios::binary);
    std::ostringstream text;
    text << output.rdbuf();
    output.close();
    DeleteFileA(outputPath);
    return text.str();
}
