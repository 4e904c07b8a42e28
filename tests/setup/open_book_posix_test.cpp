// The posix "open": the command starts in a session of its own and is no child of the
// program, which neither waits for it nor has a process left to collect; a command that
// cannot be started is said so on stderr.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "setup/open_book.h"
#include "tests/support/recording_opener.h"
#include "tests/support/temporary_folder.h"
#include "tests/support/test_environment.h"

namespace {

class PosixOpening : public testing::Test {
protected:
    void TearDown() override { ClearTestVariable("WEBBOOK_OPEN_COMMAND"); }

    TemporaryFolder folder_;
};

TEST_F(PosixOpening, StartsTheCommandDetachedAndDoesNotWaitForIt) {
    // Notes, a while after it started, its argument, its process id, its session and its
    // standard input, in the file named after it.
    const std::string opener = folder_.File("slow_opener");
    const std::string record = opener + ".record";
    WriteTextFile(opener, R"script(#!/bin/sh
sleep 1
read -r pid comm state ppid pgrp session rest < /proc/$$/stat
printf '%s\n%s %s %s\n' "$1" $$ "$session" "$(readlink /proc/$$/fd/0)" > "$0.part"
mv "$0.part" "$0.record"
)script");
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    SetTestVariable("WEBBOOK_OPEN_COMMAND", opener);

    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(OpenBook("livres\\Mon livre\\index.html"), 1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(800));
    // No child of ours is left, running or ended.
    errno = 0;
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!std::filesystem::exists(record) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::istringstream lines(ReadTextFile(record));
    std::string argument;
    std::getline(lines, argument);
    long pid = 0;
    long session = -1;
    std::string input;
    lines >> pid >> session >> input;
    EXPECT_EQ(argument, "livres/Mon livre/index.html");  // backslashes read as separators
    EXPECT_GT(pid, 0);
    EXPECT_EQ(session, pid) << "the command leads a session of its own";
    EXPECT_EQ(input, "/dev/null");
}

// The opener is a program of the reader's, started as from the desktop: signals that the
// program's starter ignored or blocked (an extractor's, or a shell's for a command in the
// background) are at their defaults for it, so it can be ended as any program can.
TEST_F(PosixOpening, StartsTheCommandWithEverySignalAtItsDefault) {
    const std::string opener = folder_.File("opener");
    const std::string record = opener + ".record";
    // Not a shell, which would clear the blocked signals itself.
    WriteTextFile(opener, R"script(#!/usr/bin/perl
open(my $status, '<', '/proc/self/status') or die;
open(my $part, '>', "$0.part") or die;
print $part grep { /^Sig(Blk|Ign):/ } <$status>;
close($part);
rename("$0.part", "$0.record");
)script");
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    SetTestVariable("WEBBOOK_OPEN_COMMAND", opener);

    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction previous[4]{};
    const int ignored[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
    for (int index = 0; index < 4; ++index) sigaction(ignored[index], &ignore, &previous[index]);
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR1);
    sigset_t previousMask;
    sigprocmask(SIG_BLOCK, &blocked, &previousMask);
    const int opened = OpenBook("livre.html");
    sigprocmask(SIG_SETMASK, &previousMask, nullptr);
    for (int index = 0; index < 4; ++index) sigaction(ignored[index], &previous[index], nullptr);
    ASSERT_EQ(opened, 1);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!std::filesystem::exists(record) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::istringstream lines(ReadTextFile(record));
    std::string blockedLabel, ignoredLabel;
    unsigned long long blockedSignals = ~0ull, ignoredSignals = ~0ull;
    lines >> blockedLabel >> std::hex >> blockedSignals >> ignoredLabel >> ignoredSignals;
    // Signals 1 to 31; the C library keeps the real-time ones above for itself.
    constexpr unsigned long long kStandardSignals = 0x7FFFFFFF;
    EXPECT_EQ(blockedLabel, "SigBlk:");
    EXPECT_EQ(blockedSignals & kStandardSignals, 0u);
    EXPECT_EQ(ignoredLabel, "SigIgn:");
    // Perl ignores SIGFPE itself.
    EXPECT_EQ(ignoredSignals & kStandardSignals & ~(1ull << (SIGFPE - 1)), 0u);
}

TEST_F(PosixOpening, ACommandThatCannotBeStartedIsNamedOnStderr) {
    const std::string missing = folder_.File("no-such-opener");
    SetTestVariable("WEBBOOK_OPEN_COMMAND", missing);
    testing::internal::CaptureStderr();
    EXPECT_EQ(OpenBook("livre.html"), 0);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(missing + " cannot be started: No such file or directory"),
              std::string::npos)
        << said;
    // The stand-in's line, then the run account's for the step.
    const std::size_t firstLineEnd = said.find('\n');
    EXPECT_EQ(said.substr(firstLineEnd + 1),
              "webbook-autorun: book livre.html not opened: no application is associated with "
              "its type\n")
        << said;
}

// A relative path that begins with "-" would read as an option to the opener.
TEST_F(PosixOpening, ARelativePathBeginningWithADashReachesTheOpenerAsAPath) {
    const RecordingOpener opener;
    EXPECT_EQ(OpenBook("-x\\index.html"), 1);
    const std::optional<RecordingOpener::Record> record = opener.WaitForRecord();
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->argument, "./-x/index.html");
}

// The opener's own output (a browser's complaints) is not the run's: it reaches neither the
// program's stdout nor its stderr, where it would outlive the run on the caller's terminal.
TEST_F(PosixOpening, TheOpenerWritesNothingOnTheProgramsOutput) {
    const std::string opener = folder_.File("talking_opener");
    const std::string record = opener + ".record";
    WriteTextFile(opener,
                  "#!/bin/sh\necho 'opener on stdout'\necho 'opener on stderr' >&2\n"
                  ": > \"$0.record\"\n");
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    SetTestVariable("WEBBOOK_OPEN_COMMAND", opener);

    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int opened = OpenBook("livre.html");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!std::filesystem::exists(record) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const std::string printed = testing::internal::GetCapturedStdout();
    const std::string said = testing::internal::GetCapturedStderr();

    EXPECT_EQ(opened, 1);
    ASSERT_TRUE(std::filesystem::exists(record)) << "the opener ran to its end";
    EXPECT_EQ(printed, "");
    EXPECT_EQ(said, "");
}

}  // namespace
