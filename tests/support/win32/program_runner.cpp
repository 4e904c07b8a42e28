#include "tests/support/program_runner.h"

#include <windows.h>

#include <stdexcept>

#include "tests/tools/dialog_driver/owned_handle.h"

std::string ProgramPath() {
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path, length);
    return folder.substr(0, folder.find_last_of('\\') + 1) + "webbook-autorun.exe";
}

int RunProgram(const std::vector<std::string>& arguments) {
    const std::string program = ProgramPath();
    std::string commandLine = "\"" + program + "\" " + CommandLineText(arguments);

    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &process)) {
        throw std::runtime_error("cannot start " + program);
    }
    const dialog_driver::OwnedHandle thread(process.hThread);
    const dialog_driver::OwnedHandle running(process.hProcess);
    WaitForSingleObject(running.get(), INFINITE);
    DWORD exitCode = 0;
    GetExitCodeProcess(running.get(), &exitCode);
    return static_cast<int>(exitCode);
}

bool ProgramReceivesArgumentList() { return false; }
