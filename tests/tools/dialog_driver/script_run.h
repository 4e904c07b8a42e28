#pragma once

#include <windows.h>

#include <chrono>
#include <string>

#include "tests/support/dialog_run.h"
#include "tests/tools/dialog_driver/owned_handle.h"

namespace dialog_driver {

struct StartedProgram {
    OwnedHandle process;
    DWORD processId = 0;
    std::string problem;  // empty when the program started
};

// Starts the program with the command line `"PROGRAM" ARGUMENTS`, as a user would.
StartedProgram StartProgram(const std::wstring& programPath, const std::wstring& arguments);

// Ends a started program should the test stop while its dialog is still open.
class EndedAtExit {
public:
    explicit EndedAtExit(HANDLE process) : process_(process) {}
    ~EndedAtExit();
    EndedAtExit(const EndedAtExit&) = delete;
    EndedAtExit& operator=(const EndedAtExit&) = delete;

private:
    HANDLE process_;
};

struct ScriptRunTimeouts {
    std::chrono::milliseconds dialogShows{60000};
    std::chrono::milliseconds dialogCloses{5000};  // after the last action
    std::chrono::milliseconds programEnds{60000};  // after its dialog closed
};

// Starts the program and answers its dialog by the script, as RunProgramWithDialog
// promises (tests/support/dialog_run.h): a snapshot before each action, then the action.
// A program that outstays a timeout is ended, and exitCode stays -1.
DialogRun RunProgramWithDialogScript(const std::wstring& programPath, const std::wstring& arguments,
                                     const std::string& script,
                                     const ScriptRunTimeouts& timeouts = {});

}  // namespace dialog_driver
