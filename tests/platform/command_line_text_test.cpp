// The posix entry's rebuild of the command-line text, judged by the real option scanner:
// what the scanner reads from the rebuilt text must be exactly what the arguments say,
// or the arguments are refused.
#include "platform/command_line_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "settings/option_scanner.h"

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

Pairs scanned;

int RecordPair(const char* name, const char* value) {
    scanned.emplace_back(name, value);
    return 1;
}

Pairs Scan(const std::string& text) {
    scanned.clear();
    EXPECT_EQ(ScanOptions(text.c_str(), RecordPair), 1) << text;
    return scanned;
}

std::optional<std::string> Join(const std::vector<std::string>& arguments,
                                std::string* refusal = nullptr) {
    std::string ignored;
    return platform::JoinCommandLineArguments(arguments, refusal != nullptr ? refusal : &ignored);
}

struct JoinCase {
    std::vector<std::string> arguments;
    std::string text;
};

class CommandLineTextTable : public testing::TestWithParam<JoinCase> {};

TEST_P(CommandLineTextTable, RebuildsTheTextTheScannerReads) {
    EXPECT_EQ(Join(GetParam().arguments), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineTextTable,
    testing::Values(
        JoinCase{{}, ""},
        JoinCase{{"-mode", "2", "-installdirectory", "/home/ana/Livres/Mon livre"},
                 R"(-mode 2 -installdirectory "/home/ana/Livres/Mon livre")"},
        // "/" begins an option only where one is expected.
        JoinCase{{"/Mode", "3"}, "/Mode 3"}, JoinCase{{"-a", "1", "/b", "2"}, "-a 1 /b 2"},
        JoinCase{{"-a", "/b"}, R"(-a "/b")"},
        // "-" always begins an option, so "-mode -1" stays two options.
        JoinCase{{"-mode", "-1"}, "-mode -1"}, JoinCase{{"-mode", "'-1'"}, "-mode '-1'"},
        JoinCase{{"-id", "{12AB-34CD}"}, R"(-id "{12AB-34CD}")"},
        JoinCase{{"-a", R"(say "hi" now)"}, R"(-a 'say "hi" now')"},
        JoinCase{{"-a", "plain"}, "-a plain"}, JoinCase{{"-a", "tab\there"}, "-a \"tab\there\""},
        JoinCase{{"junk", "-mode", "3"}, "junk -mode 3"}));

// What the scanner reads back from the rebuilt text. An argument that is one whole quoted
// token is read without its quotes, as a Windows caller means it; every other value is
// read exactly as given. refusedArgument: the argument (from 1) that the rebuild refuses.
struct MeaningCase {
    const char* name;
    std::vector<std::string> arguments;
    Pairs pairs;
    std::size_t refusedArgument = 0;
};

void PrintTo(const MeaningCase& test, std::ostream* out) { *out << test.name; }

class CommandLineMeaning : public testing::TestWithParam<MeaningCase> {};

TEST_P(CommandLineMeaning, ScansBackAsTheArgumentsSayOrIsRefused) {
    const MeaningCase& test = GetParam();
    std::string refusal;
    const std::optional<std::string> text = Join(test.arguments, &refusal);
    if (test.refusedArgument != 0) {
        EXPECT_FALSE(text.has_value()) << text.value_or("");
        EXPECT_EQ(refusal.rfind("argument " + std::to_string(test.refusedArgument) + " (", 0), 0u)
            << refusal;
        // One line of text, whatever the argument holds.
        for (const char character : refusal) {
            EXPECT_GE(static_cast<unsigned char>(character), 0x20) << refusal;
        }
        return;
    }
    ASSERT_TRUE(text.has_value()) << refusal;
    EXPECT_EQ(Scan(*text), test.pairs) << *text;
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineMeaning,
    testing::Values(
        // Both quote kinds and an introducer: no quote can enclose it, and unquoted its
        // "-mode 7" would become an option.
        MeaningCase{
            "BothQuotesAndAnIntroducer", {"-mode", "3", "-authoruserid", "a'b\"-mode 7"}, {}, 4},
        MeaningCase{"BothQuotesAndASlash", {"-a", "x\"/y'z"}, {}, 2},
        MeaningCase{"LeadingQuoteNotClosed",
                    {"-autorunbookid", "\"abc", "-authoruserid", "X"},
                    {{"autorunbookid", "\"abc"}, {"authoruserid", "X"}}},
        MeaningCase{
            "LeadingSingleQuoteNotClosed", {"-a", "'x y", "-b", "1"}, {{"a", "'x y"}, {"b", "1"}}},
        MeaningCase{"QuotesThatDoNotEncloseAll", {"-a", "'x'y"}, {{"a", "'x'y"}}},
        MeaningCase{"QuoteInside", {"-a", "it's", "-b", "x\"y"}, {{"a", "it's"}, {"b", "x\"y"}}},
        MeaningCase{"TrailingQuotes",
                    {"-a", "abc'", "-b", "x-y\"", "-c", "'", "-d", "\""},
                    {{"a", "abc'"}, {"b", "x-y\""}, {"c", "'"}, {"d", "\""}}},
        MeaningCase{"BlankThenTrailingQuote", {"-a", "x '"}, {{"a", "x '"}}},
        MeaningCase{"BothQuotesNeedingNoQuotes",
                    {"-a", "it's \"x\" here", "-b", "it's \"x\""},
                    {{"a", "it's \"x\" here"}, {"b", "it's \"x\""}}},
        MeaningCase{"WholeQuotedTokens",
                    {"-mode", "'-1'", "-a", "\"x y\"", "-b", "' x'", "-c", "''"},
                    {{"mode", "-1"}, {"a", "x y"}, {"b", " x"}, {"c", ""}}},
        // Trimmed off, the blank or the quote would be lost.
        MeaningCase{"WholeQuotedTokenEndingInABlank", {"-a", "' x '"}, {}, 2},
        MeaningCase{"WholeQuotedTokenEndingInAQuote", {"-a", "'say \"hi\"'"}, {}, 2},
        MeaningCase{"TrailingBlank", {"-a", "x "}, {}, 2},
        MeaningCase{"TrailingTab", {"-a", "1", "-b", "x\t"}, {}, 4},
        MeaningCase{"OnlyBlanks", {"-a", "  "}, {}, 2},
        MeaningCase{"LeadingBlanks", {"-a", " x", "-b", "\tx"}, {{"a", " x"}, {"b", "\tx"}}},
        MeaningCase{"LineBreakInside", {"-a", "x\ny"}, {{"a", "x\ny"}}},
        MeaningCase{"EmptyValues", {"-a", "", "-b", "", "-c"}, {{"a", ""}, {"b", ""}, {"c", ""}}},
        MeaningCase{"Introducers",
                    {"-a", "x-y/z", "-b", "/c", "-d", "-"},
                    {{"a", "x-y/z"}, {"b", "/c"}, {"d", ""}, {"", ""}}},
        MeaningCase{"SlashWhereAValueStands", {"/a", "/b"}, {{"a", "/b"}}},
        MeaningCase{"NonAscii",
                    {"-a", "\xC3\xA9t\xC3\xA9 -\xC3\xBC", "-b", "\xE6\x97\xA5\xE6\x9C\xAC"},
                    {{"a", "\xC3\xA9t\xC3\xA9 -\xC3\xBC"}, {"b", "\xE6\x97\xA5\xE6\x9C\xAC"}}},
        // A second value would be read as part of the first, or dropped after a quoted one.
        MeaningCase{"SecondValue", {"-a", "x", "y"}, {}, 3},
        MeaningCase{"SecondEmptyValue", {"-a", "x", ""}, {}, 3},
        // Text before the first option is passed over, as on Windows, unless a word of it
        // would begin an option.
        MeaningCase{
            "WordsBeforeTheFirstOption", {"junk", "two words", "-mode", "3"}, {{"mode", "3"}}},
        MeaningCase{"OptionInsideTheFirstWords", {"junk -x", "-mode", "3"}, {}, 1},
        MeaningCase{"OptionNameWithABlank", {"-a", "1", "-b 2"}, {}, 3},
        MeaningCase{"ControlCharacterShownEscaped", {"-a", "x\x01 "}, {}, 2},
        // A path option's quoted value is read as the quotes enclose it.
        MeaningCase{"PathsEndingInAQuote",
                    {"-installdirectory", "/home/ana/Livre d'", "-rtpfilename", "r'",
                     "-parametersfilepath", "'/p/x \"y\"'"},
                    {{"installdirectory", "/home/ana/Livre d'"},
                     {"rtpfilename", "r'"},
                     {"parametersfilepath", "/p/x \"y\""}}}),
    [](const testing::TestParamInfo<MeaningCase>& test) { return test.param.name; });

// Every value of up to four characters from awkward ones, standing as a value and before
// the first option: the rebuilt text scans back exactly, or is refused. Refused are only
// the values that no text can give back: a value ending in a blank, a whole quoted token
// whose quoted text ends in a blank or quote, or one that both needs quotes and holds
// both quote kinds.
TEST(CommandLineMeaningOfEveryShortValue, ScansBackExactlyOrIsRefused) {
    const std::vector<std::string> pieces = {"a", " ", "\t", "\"", "'", "-", "/", "\xC3\xA9"};
    std::vector<std::string> values = {""};
    for (std::size_t begin = 0, length = 0; length < 4; ++length) {
        const std::size_t end = values.size();
        for (std::size_t index = begin; index < end; ++index) {
            for (const std::string& piece : pieces) values.push_back(values[index] + piece);
        }
        begin = end;
    }

    int refused = 0;
    for (const std::string& value : values) {
        SCOPED_TRACE("value [" + value + "]");
        const bool wholeQuotedToken = value.size() >= 2 &&
                                      (value.front() == '"' || value.front() == '\'') &&
                                      value.find(value.front(), 1) == value.size() - 1;
        const std::string meant = wholeQuotedToken ? value.substr(1, value.size() - 2) : value;
        const char first = value.empty() ? '\0' : value.front();

        // An argument that begins with "-" is an option name wherever it stands.
        if (first != '-') {
            const std::optional<std::string> asValue = Join({"-a", value, "-b", "1"});
            if (asValue) {
                EXPECT_EQ(Scan(*asValue), (Pairs{{"a", meant}, {"b", "1"}})) << *asValue;
            } else {
                ++refused;
                const bool endsInBlank =
                    !value.empty() && (value.back() == ' ' || value.back() == '\t');
                const bool bothQuotes =
                    value.find('"') != std::string::npos && value.find('\'') != std::string::npos;
                EXPECT_TRUE(endsInBlank || bothQuotes || wholeQuotedToken) << "refused needlessly";
            }
        }

        if (first != '-') {
            const std::optional<std::string> asPath = Join({"-installdirectory", value, "-b", "1"});
            if (asPath) {
                EXPECT_EQ(Scan(*asPath), (Pairs{{"installdirectory", meant}, {"b", "1"}}))
                    << *asPath;
            }
        }

        if (first != '-' && first != '/') {
            const std::optional<std::string> beforeOptions = Join({value, "-b", "1"});
            if (beforeOptions) {
                EXPECT_EQ(Scan(*beforeOptions), (Pairs{{"b", "1"}})) << *beforeOptions;
            }
        }

        const std::optional<std::string> asName = Join({"-" + value, "x"});
        if (asName) {
            EXPECT_EQ(Scan(*asName), (Pairs{{value, "x"}})) << *asName;
        }
    }
    // Most values go through: a rebuild that refused everything would pass the rest.
    EXPECT_LT(refused, static_cast<int>(values.size()) / 2);
}

}  // namespace
