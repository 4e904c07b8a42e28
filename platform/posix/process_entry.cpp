#include "platform/process_entry.h"

#include <string>
#include <vector>

#include "platform/command_line_text.h"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const std::string commandLine = platform::JoinCommandLineArguments(arguments);
    return ProgramEntry(platform::GetProgramModule(), commandLine.c_str());
}
