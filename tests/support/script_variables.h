#pragma once

#include <optional>
#include <string>
#include <vector>

// The eight variables of a reader script as a JavaScript engine reads them, each as
// "Name=type:value" (value in UTF-8), in the order the book's pages know them. Natively
// node loads the file; a failure to load it fails the test. Under Wine no engine runs:
// nullopt.
std::optional<std::vector<std::string>> ReadScriptVariablesWithNode(const std::string& path);
