// The Linux command-line rebuild and the option scanner: arguments cut from the input at
// each NUL. A rebuilt text scans back to one option per option argument, with every
// value that does not begin with a quote exactly as given; the input itself, scanned as a
// Windows command line, never crashes the scanner.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/command_line_text.h"
#include "settings/option_scanner.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

std::vector<std::pair<std::string, std::string>> scanned;

int RecordOption(const char* name, const char* value) {
    scanned.emplace_back(name, value);
    return 1;
}

bool IsOptionName(const std::string& argument, bool optionExpected) {
    return !argument.empty() && (argument[0] == '-' || (argument[0] == '/' && optionExpected));
}

// What the arguments say: each option's name, and its value when it has one that begins
// with no quote (a quoted one may be read without its quotes).
struct Expected {
    std::string name;
    std::optional<std::string> value;
};

std::vector<Expected> ExpectedOptions(const std::vector<std::string>& arguments) {
    std::vector<Expected> options;
    bool optionExpected = true;
    bool seenOption = false;
    for (const std::string& argument : arguments) {
        if (IsOptionName(argument, optionExpected)) {
            options.push_back({argument.substr(1), std::string()});
            seenOption = true;
            optionExpected = false;  // a value may follow, even one beginning with "/"
        } else if (seenOption && !optionExpected) {
            const bool quoted = argument[0] == '"' || argument[0] == '\'';
            options.back().value = quoted ? std::nullopt : std::optional<std::string>(argument);
            optionExpected = true;
        }
    }
    return options;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string raw(reinterpret_cast<const char*>(data), size);
    scanned.clear();
    ScanOptions(raw.c_str(), RecordOption);

    std::vector<std::string> arguments = SplitAtNul(data, size);
    if (arguments.size() == 1 && arguments[0].empty()) arguments.clear();
    std::string refusal;
    const std::optional<std::string> text = platform::JoinCommandLineArguments(arguments, &refusal);
    if (!text) {
        FUZZ_CHECK(!refusal.empty());
        return 0;
    }
    scanned.clear();
    if (ScanOptions(text->c_str(), RecordOption) == 0) {
        FUZZ_CHECK(text->size() > 4095);  // refused whole only for its length
        return 0;
    }
    const std::vector<Expected> expected = ExpectedOptions(arguments);
    FUZZ_CHECK(scanned.size() == expected.size());
    for (std::size_t index = 0; index < expected.size(); ++index) {
        FUZZ_CHECK(scanned[index].first == expected[index].name);
        if (expected[index].value) FUZZ_CHECK(scanned[index].second == *expected[index].value);
    }
    return 0;
}
