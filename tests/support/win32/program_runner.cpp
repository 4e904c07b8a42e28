/*
 * Starts the program under test as a separate process and returns its exit code. ProgramPath picks
 * the executable. A test variable can name it, taken relative to the test program's folder unless
 * it is absolute. Otherwise it is webbook-autorun.exe beside the tests.
 */
#include "tests/support/program_runner.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "tests/support/test_environment.h"
#include "tests/tools/dialog_driver/owned_handle.h"

std::string ProgramPath() {
    const char* chosen = std::getenv(kTestProgramVariable);
    if (chosen == nullptr || *chosen == '\0') return TestProgramFolder() + "webbook-autorun.exe";
    // Windows loads a library only by a path with backslashes.
    std::string path = chosen;
    std::replace(path.begin(), path.end(), '/', '\\');
    // Absolute means a drive letter, as in C:\x.exe, or a leading backslash, which also covers
    // \\server paths; anything else, such as bin\x.exe, is put after the test folder.
    const bool absolute = (path.size() >= 2 && path[1] == ':') || path.front() == '\\';
    return absolute ? path : TestProgramFolder() + path;
}

int RunProgram(const std::vector<std::string>& arguments) {
    const std::string program = ProgramPath();
    std::string commandLine = "\"" + program + "\" " + CommandLineText(arguments);

    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    // CreateProcessA may write into its command line, so it gets the string's own modifiable
    // buffer; the quotes keep a program path with spaces whole.
    if (!CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &process)) {
        throw std::runtime_error("cannot start " + program);
    }
    // From here both handles close on every way out of the function, including a throw.
    const dialog_driver::OwnedHandle thread(process.hThread);
    const dialog_driver::OwnedHandle running(process.hProcess);
    WaitForSingleObject(running.get(), INFINITE);
    DWORD exitCode = 0;
    GetExitCodeProcess(running.get(), &exitCode);
    return static_cast<int>(exitCode);
}

bool ProgramReceivesArgumentList() { return false; }
