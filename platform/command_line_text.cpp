#include "platform/command_line_text.h"

#include <algorithm>

namespace platform {
namespace {

bool IsBlankOrIntroducer(char character) {
    return character == ' ' || character == '\t' || character == '\n' || character == '\v' ||
           character == '\f' || character == '\r' || character == '-' || character == '/';
}

bool BeginsWithQuote(const std::string& argument) {
    return !argument.empty() && (argument.front() == '"' || argument.front() == '\'');
}

std::string QuoteValue(const std::string& value) {
    if (BeginsWithQuote(value) || std::none_of(value.begin(), value.end(), IsBlankOrIntroducer)) {
        return value;
    }
    const char quote = value.find('"') == std::string::npos ? '"' : '\'';
    return quote + value + quote;
}

}  // namespace

std::string JoinCommandLineArguments(const std::vector<std::string>& arguments) {
    std::string text;
    // "/" begins an option only where one is expected: first, or right after a value.
    bool optionExpected = true;
    for (const std::string& argument : arguments) {
        const bool isOptionName =
            !argument.empty() &&
            (argument.front() == '-' || (argument.front() == '/' && optionExpected));
        if (!text.empty()) text += ' ';
        if (isOptionName) {
            text += argument;
            optionExpected = false;
        } else {
            text += QuoteValue(argument);
            optionExpected = true;
        }
    }
    return text;
}

}  // namespace platform
