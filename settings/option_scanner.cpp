/*
 * Splits a command line into option names and values and hands each pair, in order, to a handler
 * that may stop the scan. ScanOptions copies the text into a fixed buffer, refusing it whole when
 * it is too long, and marks the command line as the setting source while OptionScanner::Scan walks
 * the copy. Scan reads a name after each "-" or "/", then a value that runs to the next introducer
 * outside quotes. ReadOptionName and ReadOptionValue write the name and value into the two halves
 * of one stack area that Scan owns.
 */
#include "settings/option_scanner.h"

#include <cstring>
#include <string>

#include "common/ascii_text.h"
#include "common/fixed_text.h"
#include "common/path_options.h"
#include "platform/diagnostics.h"
#include "settings/setting_value.h"

namespace {

bool IsIntroducer(char character) { return character == '-' || character == '/'; }

bool IsQuote(char character) { return character == '"' || character == '\''; }

const char* SkipWhitespace(const char* position) {
    while (IsAsciiWhitespace(*position)) ++position;
    return position;
}

}  // namespace

int ScanOptions(const char* commandLine, OptionHandler handler) {
    // A null line holds no options, so it counts as scanned to its end and returns 1.
    if (commandLine == nullptr) return 1;
    FixedText<OptionScanner::kTextCapacity> workCopy;
    if (!workCopy.Assign(commandLine)) {
        platform::ReportRefusal("command line of " + std::to_string(std::strlen(commandLine)) +
                                " characters refused: it may have " +
                                std::to_string(OptionScanner::kTextCapacity - 1));
        return 0;
    }
    OptionScanner scanner;
    // While this scope lives, MarkSettingRead records every name the handler takes as read from
    // the command line.
    const SettingSourceScope source(SettingSource::kCommandLine);
    return scanner.Scan(workCopy.c_str(), handler);
}

int OptionScanner::Scan(const char* workCopy, OptionHandler handler) {
    // Names and values are pieces of the work copy, so each always fits its half.
    char workArea[2 * kTextCapacity];
    char* const name = workArea;
    char* const value = workArea + kTextCapacity;

    const char* position = workCopy;
    while (*position != '\0') {
        position = SkipWhitespace(position);
        if (*position == '\0') break;
        if (IsIntroducer(*position)) {
            position = ReadOptionName(position + 1, name);
            position = SkipWhitespace(position);
            // Example: "-out C:/dir -x 1" gives out = "C:", because the "/" ends that value, then
            // dir = "" and x = "1".
            position = ReadOptionValue(position, value, IsPathOption(name));
            if (handler(name, value) == 0) return 0;
        } else {
            // A stray word where an option is expected is passed over whole, so an
            // introducer inside it does not begin an option.
            while (*position != '\0' && !IsAsciiWhitespace(*position)) ++position;
        }
    }
    return 1;
}

const char* OptionScanner::ReadOptionName(const char* position, char* name) {
    std::size_t length = 0;
    while (*position != '\0' && !IsAsciiWhitespace(*position)) name[length++] = *position++;
    name[length] = '\0';
    return position;
}

const char* OptionScanner::ReadOptionValue(const char* position, char* value,
                                           bool keepEnclosed) {
    position = SkipWhitespace(position);
    char openingQuote = '\0';
    // A value that opens with a quote keeps introducers as text until the same quote closes it; a
    // quote that is never closed runs the value to the end of the line.
    if (IsQuote(*position)) openingQuote = *position++;
    bool insideQuotes = openingQuote != '\0';
    bool closed = false;

    std::size_t length = 0;
    for (; *position != '\0'; ++position) {
        const char character = *position;
        if (IsIntroducer(character) && !insideQuotes) break;
        if (insideQuotes && character == openingQuote) {
            insideQuotes = false;
            closed = true;
            continue;
        }
        // Once the quote has closed, the text after it up to the next introducer is read past but
        // not kept.
        if (!closed) value[length++] = character;
    }

    // Unless a path value was closed by its quote, trailing blanks are trimmed and then one
    // trailing quote, so a quoted "a b " becomes a b.
    if (!(keepEnclosed && closed)) {
        while (length > 0 && IsAsciiWhitespace(value[length - 1])) --length;
        if (length > 0 && IsQuote(value[length - 1])) --length;
    }
    value[length] = '\0';
    return position;
}
