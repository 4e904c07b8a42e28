/*
 * Loads a script file with node and reports the values it assigns to a fixed list of global names.
 * The reader script prints one line per name with the value's type and its text in hex. This code
 * reads those lines back as "name=type:value" strings. If node cannot start or exits with failure,
 * a test failure is added and the list comes back empty.
 */
#include "tests/support/script_variables.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

namespace {

// Runs the file in a fresh context, as a page's script element would, and prints each
// variable's type and its UTF-8 bytes in hexadecimal, so no value can disturb the lines.
constexpr char kReader[] =
    "const vm = require('vm'), fs = require('fs');"
    "const names = ['AuthorUser', 'AuthorSKU', 'AuthorPartner', 'ReaderUser',"
    "  'ReaderAutorunCount', 'ReaderSKU', 'ReaderPartner', 'WebBookID'];"
    "const context = {};"
    "vm.runInNewContext(fs.readFileSync(process.argv[1], 'utf8'), context);"
    "for (const name of names) {"
    "  const value = context[name];"
    "  console.log(name + ' ' + typeof value + ' ' + Buffer.from(String(value)).toString('hex'));"
    "}";

// Inside single quotes the shell takes everything literally; each embedded quote becomes '\''
// (close, escaped quote, reopen). Example: it's becomes 'it'\''s'.
std::string ShellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (const char character : text)
        quoted += character == '\'' ? std::string("'\\''") : std::string(1, character);
    return quoted + "'";
}

std::string FromHex(const std::string& hex) {
    std::string bytes;
    // Each pair of hex digits becomes one byte, and an odd trailing digit is dropped. Example:
    // "4142" gives "AB".
    for (std::size_t index = 0; index + 1 < hex.size(); index += 2) {
        bytes += static_cast<char>(std::stoi(hex.substr(index, 2), nullptr, 16));
    }
    return bytes;
}

}  // namespace

std::optional<std::vector<std::string>> ReadScriptVariablesWithNode(const std::string& path) {
    const std::string command =
        "node -e " + ShellQuoted(kReader) + " " + ShellQuoted(path) + " 2>&1";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        ADD_FAILURE() << "cannot start node";
        return std::vector<std::string>{};
    }
    std::string output;
    char buffer[4096];
    for (std::size_t count; (count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        output.append(buffer, count);
    }
    // pclose gives the shell's wait status, which is non-zero for any failing exit or a signal.
    if (pclose(pipe) != 0) {
        ADD_FAILURE() << "node could not load " << path << ":\n" << output;
        return std::vector<std::string>{};
    }
    std::vector<std::string> variables;
    std::istringstream lines(output);
    // For an unassigned name the type is "undefined", and the value is the text "undefined", since
    // String(undefined) is used.
    for (std::string name, type, hex; lines >> name >> type;) {
        // An empty value prints no hexadecimal digits.
        std::getline(lines, hex);
        // The line still starts with the space that separates the type from the hex. Example:
        // "ReaderSKU string 6162" gives "ReaderSKU=string:ab".
        if (!hex.empty() && hex.front() == ' ') hex.erase(0, 1);
        variables.push_back(name + "=" + type + ":" + FromHex(hex));
    }
    return variables;
}
