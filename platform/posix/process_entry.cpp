#include "platform/process_entry.h"

#include <optional>
#include <string>
#include <vector>

#include "platform/command_line_text.h"
#include "platform/posix/status/system_status.h"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    std::string refusal;
    const std::optional<std::string> commandLine =
        platform::JoinCommandLineArguments(arguments, &refusal);
    // Refused whole, as an overlong command line is: nothing runs and no report is written.
    if (!commandLine) {
        platform::posix_status::Diagnose("command line refused: " + refusal);
        return 1;
    }
    return ProgramEntry(platform::GetProgramModule(), commandLine->c_str());
}
