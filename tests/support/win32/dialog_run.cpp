#include "tests/support/dialog_run.h"

#include "tests/support/program_runner.h"
#include "tests/tools/dialog_driver/script_run.h"
#include "tests/tools/dialog_driver/wide_text.h"

// The program gets the command line that RunProgram gives it: ANSI text, read as
// CreateProcessA reads it.
DialogRun RunProgramWithDialog(const std::vector<std::string>& arguments,
                               const std::string& script) {
    return dialog_driver::RunProgramWithDialogScript(
        dialog_driver::WideFromAnsi(ProgramPath()),
        dialog_driver::WideFromAnsi(CommandLineText(arguments)), script);
}

DialogRun RunProgramWithDialogFromUtf8(const std::vector<std::string>& arguments,
                                       const std::string& script) {
    return dialog_driver::RunProgramWithDialogScript(
        dialog_driver::WideFromAnsi(ProgramPath()),
        dialog_driver::WideFromUtf8(CommandLineText(arguments)), script);
}
