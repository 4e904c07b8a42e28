/*
 * Finds the program under test and runs it directly, with the arguments as its argv; a death by
 * signal becomes an exception.
 */
#include "tests/support/program_runner.h"

#include <cstdlib>
#include <stdexcept>

#include "tests/support/posix/program_process.h"
#include "tests/support/test_environment.h"

std::string ProgramPath() {
    const char* chosen = std::getenv(kTestProgramVariable);
    if (chosen == nullptr || *chosen == '\0') return TestProgramFolder() + "webbook-autorun";
    // Example: "other/prog" becomes the test folder followed by "other/prog", while "/opt/prog" is
    // used as is.
    return chosen[0] == '/' ? chosen : TestProgramFolder() + chosen;
}

int RunProgram(const std::vector<std::string>& arguments) {
    std::string errors;
    const int exitCode = RunProgramProcess(arguments, {}, "", &errors);
    if (exitCode < 0) throw std::runtime_error(errors);
    return exitCode;
}

bool ProgramReceivesArgumentList() { return true; }
