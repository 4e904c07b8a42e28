/*
 * Builds the command-line text for an argument list with the platform's joining rule, and throws
 * with the refusal's reason when the rule refuses them.
 */
#include "tests/support/program_runner.h"

#include <optional>
#include <stdexcept>

#include "platform/command_line_text.h"

std::string CommandLineText(const std::vector<std::string>& arguments) {
    std::string refusal;
    const std::optional<std::string> text = platform::JoinCommandLineArguments(arguments, &refusal);
    if (!text) throw std::invalid_argument("no command line for these arguments: " + refusal);
    return *text;
}
