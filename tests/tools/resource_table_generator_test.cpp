// The resource table generator refuses what it does not understand the way a compiler
// does, naming the file, line and column, so a change to the resource script that the
// posix build would read wrongly stops the build instead.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/temporary_folder.h"

namespace {

struct RefusedScript {
    const char* script;
    const char* message;  // the start of what the generator says
};

class ResourceTableGenerator : public testing::TestWithParam<RefusedScript> {};

TEST_P(ResourceTableGenerator, RefusesWithLineAndColumn) {
    TemporaryFolder folder;
    WriteTextFile(folder.File("bad.rc"), GetParam().script);
    const std::string command = std::string("cd '") + folder.path().string() + "' && '" +
                                RESOURCE_TABLE_GENERATOR + "' bad.rc . tables.cpp 2> errors.txt";
    EXPECT_NE(std::system(command.c_str()), 0);
    EXPECT_EQ(ReadTextFile(folder.File("errors.txt")).rfind(GetParam().message, 0), 0u)
        << ReadTextFile(folder.File("errors.txt"));
    EXPECT_FALSE(std::filesystem::exists(folder.File("tables.cpp")));
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, ResourceTableGenerator,
    testing::Values(
        RefusedScript{"100 DIALOG 0, 0, 10, 10\nSTYLE WS_POPUP | WS_FANCY\nBEGIN\nEND\n",
                      "bad.rc:2:18: error: unknown name 'WS_FANCY'"},
        RefusedScript{"1 MENU\nBEGIN\nEND\n", "bad.rc:1:3: error: expected DIALOG"},
        RefusedScript{"STRINGTABLE\nBEGIN\n  1, \"abc\nEND\n",
                      "bad.rc:3:6: error: unterminated string"},
        RefusedScript{"STRINGTABLE\nBEGIN\n  1, \"a\\x41\"\nEND\n",
                      "bad.rc:3:8: error: unsupported escape"},
        RefusedScript{"STRINGTABLE\nBEGIN\n  1, \"é\"\nEND\n",
                      "bad.rc:3:6: error: non-ASCII text needs #pragma code_page(65001)"},
        RefusedScript{"#pragma code_page(1252)\n", "bad.rc:1:1: error: only code_page(65001)"},
        RefusedScript{"#if 1\n#endif\n", "bad.rc:1:1: error: unsupported directive '#if'"},
        RefusedScript{"#include \"missing.h\"\n", "bad.rc:1:1: error: cannot read ./missing.h"},
        RefusedScript{"STRINGTABLE\nBEGIN\n  1 \"a\"\n  1 \"b\"\nEND\n",
                      "bad.rc:4:3: error: string 1 defined twice"},
        RefusedScript{"100 DIALOG 0, 0, 10, 10\nSTYLE 0\nBEGIN\n  CONTROL \"x\", 1, \"BUTTON\", 0, "
                      "1, 2, 3\nEND\n",
                      "bad.rc:5:1: error: expected ','"}));

}  // namespace
