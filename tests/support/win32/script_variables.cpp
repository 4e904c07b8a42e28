#include "tests/support/script_variables.h"

// node is a Linux program; the same scripts are checked byte for byte on both platforms.
std::optional<std::vector<std::string>> ReadScriptVariablesWithNode(const std::string&) {
    return std::nullopt;
}
