#include "tests/support/host_command.h"

#include "tests/support/posix/command_output.h"

std::string HostCommandOutput(const std::string& script, const std::vector<std::string>& paths) {
    std::vector<std::string> arguments = {"/bin/sh", "-c", script, "sh"};
    arguments.insert(arguments.end(), paths.begin(), paths.end());
    int status = 0;
    const std::string output = CommandOutput(arguments, "dash", &status);
    return output.empty() ? "(no output)" : output;
}
