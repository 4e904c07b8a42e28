#include "tests/support/host_command.h"

#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/text_conversion.h"
#include "tests/tools/dialog_driver/owned_handle.h"

namespace {

constexpr int kLongestWaitMilliseconds = 90000;

// Wine runs a Linux program that CreateProcess names, but gives it no pipe for its output:
// the program writes to a file instead, and paths are handed over in the host's form.
std::string HostPath(const std::string& windowsPath) {
    using Conversion = char*(CDECL*)(const wchar_t*);
    const auto toHostPath = reinterpret_cast<Conversion>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    std::u16string wide;
    if (toHostPath == nullptr || !platform::AnsiToWide(windowsPath.c_str(), &wide)) {
        return std::string();
    }
    char* hostPath = toHostPath(reinterpret_cast<const wchar_t*>(wide.c_str()));
    if (hostPath == nullptr) return std::string();
    std::string result(hostPath);
    HeapFree(GetProcessHeap(), 0, hostPath);
    return result;
}

// One argument of a command line, as the command-line splitting rules give it back.
std::string Quoted(const std::string& argument) {
    std::string quoted = "\"";
    std::size_t backslashes = 0;
    for (const char character : argument) {
        if (character == '\\') {
            ++backslashes;
            continue;
        }
        quoted.append(character == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        backslashes = 0;
        quoted += character;
    }
    quoted.append(2 * backslashes, '\\');
    return quoted + "\"";
}

}  // namespace

std::string HostCommandOutput(const std::string& script, const std::vector<std::string>& paths) {
    char folder[MAX_PATH];
    char reservedPath[MAX_PATH];
    if (GetTempPathA(sizeof folder, folder) == 0 ||
        GetTempFileNameA(folder, "hst", 0, reservedPath) == 0) {
        return "no temporary file for the host program's output";
    }
    // The output appears under this name only once whole.
    const std::string outputPath = std::string(reservedPath) + ".txt";
    const std::string outputOnHost = HostPath(reservedPath) + ".txt";
    std::string commandLine = "/bin/sh -c " +
                              Quoted("out=$1; shift; { " + script +
                                     "\n} >\"$out.part\" 2>&1; mv \"$out.part\" \"$out\"") +
                              " sh " + Quoted(outputOnHost);
    for (const std::string& path : paths) {
        const std::string onHost = HostPath(path);
        if (onHost.empty() || outputOnHost == ".txt") {
            DeleteFileA(reservedPath);
            return "host programs run only under Wine, from the Linux host";
        }
        commandLine += " " + Quoted(onHost);
    }
    // Host paths are UTF-8, whatever the Windows code page: the command line goes over
    // in UTF-16.
    const int length = MultiByteToWideChar(CP_UTF8, 0, commandLine.c_str(), -1, nullptr, 0);
    std::wstring wideCommandLine(static_cast<std::size_t>(length > 0 ? length : 1), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, commandLine.c_str(), -1, wideCommandLine.data(), length);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (length <= 0 || !CreateProcessW(nullptr, wideCommandLine.data(), nullptr, nullptr, FALSE, 0,
                                       nullptr, nullptr, &startup, &process)) {
        DeleteFileA(reservedPath);
        return "/bin/sh cannot be started under Wine";
    }
    // For a host program Wine hands back no process, and the thread field is then no handle
    // of ours (Wine may leave any value there): closing it could close another handle of
    // this process, such as COM's cached registry key.
    const dialog_driver::OwnedHandle processHandle(process.hProcess);
    const dialog_driver::OwnedHandle threadHandle(process.hProcess != nullptr ? process.hThread
                                                                              : nullptr);
    // Wine does not wait for a host program's end: wait for its output instead.
    for (int waited = 0; GetFileAttributesA(outputPath.c_str()) == INVALID_FILE_ATTRIBUTES;
         waited += 20) {
        if (waited >= kLongestWaitMilliseconds) break;
        Sleep(20);
    }
    std::ifstream output(outputPath, std::ios::binary);
    std::ostringstream text;
    text << output.rdbuf();
    output.close();
    DeleteFileA(outputPath.c_str());
    DeleteFileA(reservedPath);
    return text.str().empty() ? "the host program gave no output in time" : text.str();
}
