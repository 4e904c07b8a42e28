#include "platform/command_line_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct JoinCase {
    std::vector<std::string> arguments;
    std::string text;
};

class CommandLineTextTable : public testing::TestWithParam<JoinCase> {};

TEST_P(CommandLineTextTable, RebuildsTheTextTheScannerReads) {
    EXPECT_EQ(platform::JoinCommandLineArguments(GetParam().arguments), GetParam().text);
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

}  // namespace
