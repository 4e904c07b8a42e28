/*
 * Checks ScanOptions, which splits a command line into name and value pairs and hands each one to
 * a handler in order. It returns 1 when the whole text is scanned and 0 when the handler stops it
 * or the text is refused. Both handlers record into one shared list, so each test clears that list
 * first. A table of command lines pins down quoting, introducers, stray words and blanks, and
 * separate tests cover a null text, a stopping handler and the length limit.
 */
#include "settings/option_scanner.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Shared by both handlers and by every test, it holds what the last scan handed over, in order.
Pairs scanned;

// Returning 1 lets the scan go on to the next pair.
int RecordPair(const char* name, const char* value) {
    scanned.emplace_back(name, value);
    return 1;
}

// Records the first pair and returns 0, which ends the scan and makes ScanOptions return 0.
int StopAtOnce(const char* name, const char* value) {
    scanned.emplace_back(name, value);
    return 0;
}

struct ScanCase {
    const char* commandLine;
    Pairs expected;
};

class OptionScannerTable : public testing::TestWithParam<ScanCase> {};

TEST_P(OptionScannerTable, HandsOverThePairsInOrder) {
    scanned.clear();
    EXPECT_EQ(ScanOptions(GetParam().commandLine, RecordPair), 1);
    EXPECT_EQ(scanned, GetParam().expected);
}

// An unquoted value runs up to the next '-' or '/', even inside a word, so '{12AB-34CD}' splits
// into two pairs while quoting keeps it whole. Words after a quoted value or before the first
// option are dropped. A value loses its trailing blanks but keeps its leading ones: '  padded  '
// gives '  padded'.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, OptionScannerTable,
    testing::Values(
        ScanCase{R"(-mode 2 /installdirectory "C:\Program Files\Book")",
                 {{"mode", "2"}, {"installdirectory", R"(C:\Program Files\Book)"}}},
        ScanCase{R"(/rtpfilename C:\Temp\report ini.txt -mode 1)",
                 {{"rtpfilename", R"(C:\Temp\report ini.txt)"}, {"mode", "1"}}},
        ScanCase{"-autorunbookid {12AB-34CD}", {{"autorunbookid", "{12AB"}, {"34CD}", ""}}},
        ScanCase{"-autorunbookid '{12AB-34CD}'", {{"autorunbookid", "{12AB-34CD}"}}},
        ScanCase{"-targetfilepath C:/book/index.htm",
                 {{"targetfilepath", "C:"}, {"book/index.htm", ""}}},
        ScanCase{"-a 'x y' z -b 1", {{"a", "x y"}, {"b", "1"}}},
        ScanCase{"-a 'x y'-b 1", {{"a", "x y"}, {"b", "1"}}},
        ScanCase{R"(-a 'it"s')", {{"a", R"(it"s)"}}},
        ScanCase{R"(-a 'say "hi"')", {{"a", R"(say "hi)"}}}, ScanCase{"-a abc'", {{"a", "abc"}}},
        ScanCase{"-a 'unclosed value", {{"a", "unclosed value"}}},
        ScanCase{"-a '  padded  '", {{"a", "  padded"}}},
        ScanCase{"-flag -mode 3", {{"flag", ""}, {"mode", "3"}}},
        ScanCase{"-mode -1", {{"mode", ""}, {"1", ""}}}, ScanCase{"-mode '-1'", {{"mode", "-1"}}},
        ScanCase{"-mode=3", {{"mode=3", ""}}}, ScanCase{"--mode 3", {{"-mode", "3"}}},
        ScanCase{"- x", {{"", "x"}}}, ScanCase{"-", {{"", ""}}},
        ScanCase{"junk -mode 3", {{"mode", "3"}}},
        ScanCase{"junk-mode 3 -a 1", {{"a", "1"}}},  // an introducer inside a stray word
        ScanCase{"", {}}, ScanCase{" \t\r\n\v\f ", {}},
        // Bytes above 0x7F are never blanks, so they stay inside names and values.
        ScanCase{"-n\xA0x v\xA0 ", {{"n\xA0x", "v\xA0"}}},
        // A path enclosed in quotes is what they enclose; a path not enclosed, or any other
        // value, loses its trailing blanks and one trailing quote.
        ScanCase{R"(-installdirectory "C:\t\nsis\Livre d'" -mode 2)",
                 {{"installdirectory", R"(C:\t\nsis\Livre d')"}, {"mode", "2"}}},
        ScanCase{R"(/RtpFileName 'C:\r\"a" ' -ParametersFilePath "C:\p\b'")",
                 {{"RtpFileName", R"(C:\r\"a" )"}, {"ParametersFilePath", R"(C:\p\b')"}}},
        ScanCase{R"(-installdirectory "C:\Livre d')", {{"installdirectory", R"(C:\Livre d)"}}},
        ScanCase{R"(-installdirectory C:\Livre' -a "C:\b'")",
                 {{"installdirectory", R"(C:\Livre)"}, {"a", R"(C:\b)"}}}));

TEST(OptionScanner, NoTextAtAllHandsOverNothing) {
    scanned.clear();
    EXPECT_EQ(ScanOptions(nullptr, RecordPair), 1);
    EXPECT_TRUE(scanned.empty());
}

TEST(OptionScanner, AHandlerThatStopsEndsTheScan) {
    scanned.clear();
    EXPECT_EQ(ScanOptions("-a 1 -b 2", StopAtOnce), 0);
    EXPECT_EQ(scanned, (Pairs{{"a", "1"}}));
}

TEST(OptionScanner, TakesTheLongestTextWhole) {
    // 4092 characters plus "-a " make 4095, the longest text that ScanOptions takes whole.
    const std::string value(4095 - 3, 'v');
    scanned.clear();
    EXPECT_EQ(ScanOptions(("-a " + value).c_str(), RecordPair), 1);
    EXPECT_EQ(scanned, (Pairs{{"a", value}}));
}

TEST(OptionScanner, RefusesALongerTextWholeRatherThanScanItCut) {
    // Cut at 4095 characters, this text would still look like "-mode 3 ...".
    const std::string text = "-mode 3 -a " + std::string(4095, 'v');
    scanned.clear();
    // The 0 comes from the refusal itself, before any pair reaches the handler.
    EXPECT_EQ(ScanOptions(text.c_str(), RecordPair), 0);
    EXPECT_TRUE(scanned.empty());
}

}  // namespace
