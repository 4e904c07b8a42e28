#include "tests/support/program_without_dialog.h"

#include <stdexcept>

#include "tests/support/posix/program_process.h"

int RunProgramWithoutDialog(int /*templateId*/, const std::vector<std::string>& arguments) {
    std::string errors;
    // An empty script is no script; stdin is no terminal.
    const int exitCode = RunProgramProcess(arguments, {"WEBBOOK_DIALOGS="}, "", &errors);
    if (exitCode < 0) throw std::runtime_error(errors);
    return exitCode;
}
