// The programs of the system that the Linux stand-in waits for: never longer than its bound.
#include "platform/posix/shell/helper_program.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "tests/support/temporary_folder.h"

namespace {

using platform::posix_shell::RunHelperProgram;
using std::chrono::milliseconds;

// Each row runs its program with a 5000 ms bound and checks both the result and the reason given.
// An exit status of 0 counts as running well and leaves the reason empty. A nonzero status, a
// signal such as the TERM the shell sends itself (15), and a program that cannot be started each
// give their own wording.
TEST(HelperProgram, SaysWhyItDidNotRunWell) {
    struct Case {
        std::vector<std::string> arguments;
        bool ranWell;
        std::string failure;
    };
    const Case cases[] = {
        {{"true"}, true, ""},
        {{"false"}, false, "ended with status 1"},
        {{"sh", "-c", "kill -TERM $$"}, false, "was ended by signal 15"},
        {{"webbook-no-such-program"}, false, "cannot be started: No such file or directory"},
    };
    for (const Case& row : cases) {
        // The reason starts empty for each row, so the "true" row proves that a run that goes well
        // writes nothing into it.
        std::string failure;
        EXPECT_EQ(RunHelperProgram(row.arguments, milliseconds(5000), &failure), row.ranWell)
            << row.arguments[0];
        EXPECT_EQ(failure, row.failure) << row.arguments[0];
    }
}

TEST(HelperProgram, OneThatOutstaysItsBoundIsStopped) {
    // The sleep would last 30 s against a 200 ms bound. Ending under 5 s shows the program was
    // stopped rather than waited out, with slack for a slow machine.
    const auto start = std::chrono::steady_clock::now();
    std::string failure;
    EXPECT_FALSE(RunHelperProgram({"sleep", "30"}, milliseconds(200), &failure));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(failure, "did not end within 200 ms and was stopped");
}

// A helper that hangs may have started programs of its own: they end with it.
TEST(HelperProgram, WhatAStoppedOneStartedIsStoppedToo) {
    const TemporaryFolder folder;
    const std::string pidFile = folder.File("pid");
    std::string failure;
    // The shell starts a background sleep, writes that sleep's pid to the file and then waits, so
    // it outlasts the 2000 ms bound. The file is how the test finds the program the helper
    // started.
    EXPECT_FALSE(RunHelperProgram({"sh", "-c", "sleep 60 & echo $! > '" + pidFile + "'; wait"},
                                  milliseconds(2000), &failure));
    // This stays 0 if the file is missing or empty, which the assertion below catches.
    pid_t started = 0;
    std::ifstream(pidFile) >> started;
    ASSERT_GT(started, 0) << "the helper did not start its own program in time";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Signal 0 only probes whether the process exists. The loop polls every 20 ms for up to 10 s,
    // since the stopped program may take a moment to end.
    while (kill(started, 0) == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(milliseconds(20));
    }
    EXPECT_EQ(kill(started, 0), -1) << "process " << started << " still runs";
    // The 60 s sleep is killed here so it does not outlive a failing test.
    if (kill(started, 0) == 0) kill(started, SIGKILL);
}

}  // namespace
