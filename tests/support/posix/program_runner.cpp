#include "tests/support/program_runner.h"

#include <filesystem>
#include <stdexcept>

#include "tests/support/posix/program_process.h"

std::string ProgramPath() {
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "webbook-autorun")
        .string();
}

int RunProgram(const std::vector<std::string>& arguments) {
    std::string errors;
    const int exitCode = RunProgramProcess(arguments, {}, "", &errors);
    if (exitCode < 0) throw std::runtime_error(errors);
    return exitCode;
}

bool ProgramReceivesArgumentList() { return true; }
