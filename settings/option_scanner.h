#pragma once

// Receives one option's name and value; returns non-zero to continue the scan.
using OptionHandler = int (*)(const char* name, const char* value);

// Hands every option of the command-line text to the handler, in order. Returns 1 when
// the end of the text was reached, 0 when the handler stopped the scan or the text is
// longer than the scanner takes (4095 characters: refused whole, never scanned cut).
int ScanOptions(const char* commandLine, OptionHandler handler);

class OptionScanner {
public:
    static constexpr unsigned kTextCapacity = 4096;

    int Scan(const char* workCopy, OptionHandler handler);

private:
    const char* ReadOptionName(const char* position, char* name);
    // keepEnclosed: a value enclosed in quotes is what they enclose, untrimmed (paths).
    const char* ReadOptionValue(const char* position, char* value, bool keepEnclosed);
};
