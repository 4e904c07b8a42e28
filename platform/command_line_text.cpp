#include "platform/command_line_text.h"

#include <algorithm>
#include <cstdio>

#include "common/path_options.h"

namespace platform {
namespace {

bool IsBlank(char character) {
    return character == ' ' || character == '\t' || character == '\n' || character == '\v' ||
           character == '\f' || character == '\r';
}

bool IsIntroducer(char character) { return character == '-' || character == '/'; }

bool IsQuote(char character) { return character == '"' || character == '\''; }

bool Holds(const std::string& text, bool (*test)(char)) {
    return std::any_of(text.begin(), text.end(), test);
}

bool BeginsWith(const std::string& text, bool (*test)(char)) {
    return !text.empty() && test(text.front());
}

bool EndsWith(const std::string& text, bool (*test)(char)) {
    return !text.empty() && test(text.back());
}

// One quoted part and nothing else, which the scanner reads as the text between the
// quotes, as a Windows caller means it.
bool IsWholeQuotedToken(const std::string& argument) {
    return argument.size() >= 2 && IsQuote(argument.front()) &&
           argument.find(argument.front(), 1) == argument.size() - 1;
}

// The token from which the scanner reads back the value, or none with *why. The scanner
// trims a value's trailing blanks and then one trailing quote; it ends an unquoted value
// at "-" or "/", and a quoted one at its opening quote.
// A path option's value enclosed in quotes is read as they enclose it, untrimmed.
std::optional<std::string> ValueToken(const std::string& value, bool isPath, const char** why) {
    if (IsWholeQuotedToken(value)) {
        const std::string quoted = value.substr(1, value.size() - 2);
        if (!isPath && (EndsWith(quoted, IsBlank) || EndsWith(quoted, IsQuote))) {
            *why = "its quoted text ends with a blank or a quote, which would be trimmed off";
            return std::nullopt;
        }
        return value;
    }
    if (EndsWith(value, IsBlank)) {
        *why = "a value cannot end with a blank: trailing blanks are trimmed off";
        return std::nullopt;
    }
    // Of two trailing quotes the scanner drops one.
    const std::string text = EndsWith(value, IsQuote) ? value + value.back() : value;
    const bool mustQuote = value.empty() || BeginsWith(value, IsBlank) ||
                           BeginsWith(value, IsQuote) || Holds(value, IsIntroducer);
    const bool holdsDouble = value.find('"') != std::string::npos;
    const bool holdsSingle = value.find('\'') != std::string::npos;
    // Blanks inside need no quotes; they only make the text easier to read.
    if (!mustQuote && (!Holds(value, IsBlank) || (holdsDouble && holdsSingle))) return text;
    const std::string& enclosed = isPath ? value : text;
    if (!holdsDouble) return '"' + enclosed + '"';
    if (!holdsSingle) return '\'' + enclosed + '\'';
    *why =
        "it needs quotes (it holds \"-\" or \"/\", or begins with a blank or a quote) "
        "but holds both quote kinds, so no quote can enclose it";
    return std::nullopt;
}

// The scanner passes over text before the first option word by word, and a word that
// begins with "-" or "/" begins an option.
bool BeginsAnOptionInside(const std::string& text) {
    for (std::size_t index = 1; index < text.size(); ++index) {
        if (IsBlank(text[index - 1]) && IsIntroducer(text[index])) return true;
    }
    return false;
}

// The argument's number and text on one line, control characters escaped.
std::string Describe(std::size_t index, const std::string& argument, const char* why) {
    std::string shown;
    for (const char character : argument) {
        const auto byte = static_cast<unsigned char>(character);
        if (byte >= 0x20 && byte != 0x7F) {
            shown += character;
        } else if (character == '\t') {
            shown += "\\t";
        } else if (character == '\n') {
            shown += "\\n";
        } else if (character == '\r') {
            shown += "\\r";
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", byte);
            shown += escape;
        }
    }
    return "argument " + std::to_string(index + 1) + " (" + shown + "): " + why;
}

}  // namespace

std::optional<std::string> JoinCommandLineArguments(const std::vector<std::string>& arguments,
                                                    std::string* refusal) {
    std::string text;
    bool optionSeen = false;
    bool valueExpected = false;  // right after an option name
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        const std::string& argument = arguments[index];
        // "/" begins an option only where one is expected: first, or right after a value.
        const bool isOptionName =
            !argument.empty() &&
            (argument.front() == '-' || (argument.front() == '/' && !valueExpected));
        const char* why = nullptr;
        std::optional<std::string> token;
        if (isOptionName) {
            if (Holds(argument, IsBlank)) {
                why = "an option name ends at its first blank";
            } else {
                token = argument;
            }
        } else if (valueExpected) {
            token = ValueToken(argument, IsPathOption(arguments[index - 1].c_str() + 1), &why);
        } else if (optionSeen) {
            why =
                "it follows a value where an option is expected, and would be read as part of that "
                "value";
        } else if (BeginsAnOptionInside(argument)) {
            why =
                "it stands before the first option, where a word of it beginning with \"-\" or "
                "\"/\" would be read as an option";
        } else {
            token = argument;  // passed over, as on Windows
        }
        if (!token) {
            *refusal = Describe(index, argument, why);
            return std::nullopt;
        }
        if (!text.empty()) text += ' ';
        text += *token;
        optionSeen = optionSeen || isOptionName;
        valueExpected = isOptionName;
    }
    return text;
}

}  // namespace platform
