// Several programs on one hive at once, a writer killed at random moments, and what a run
// of the program holds in memory: real processes (hive_worker, webbook-autorun) on real
// hive files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/posix/registry/regedit_format.h"
#include "platform/registry.h"
#include "tests/benchmarks/book_hive.h"
#include "tests/hive/crash_steps.h"
#include "tests/hive/hive_test_support.h"
#include "tests/support/posix/installation_folders.h"
#include "tests/support/posix/program_process.h"
#include "tests/support/temporary_folder.h"

namespace {

using namespace platform;

std::string WorkerPath() {
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "hive_worker").string();
}

// Starts hive_worker; its standard output goes to *output when that is given.
pid_t StartWorker(const std::vector<std::string>& arguments, int* output) {
    int pipeEnds[2] = {-1, -1};
    if (output != nullptr && pipe2(pipeEnds, O_CLOEXEC) != 0) return -1;
    const std::string path = WorkerPath();
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        if (output != nullptr) dup2(pipeEnds[1], STDOUT_FILENO);
        execv(path.c_str(), argv.data());
        _exit(127);
    }
    if (output != nullptr) {
        close(pipeEnds[1]);
        *output = pipeEnds[0];
    }
    return child;
}

int WaitFor(pid_t child) {
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

// Creators at once, on a fast disk and on one where every flush takes 300 ms: there each
// change holds the hive's lock for over half a second, and the last in the queue waits far
// longer than the 10 s a stopped holder is given, yet every holder is working.
struct CreatorsCase {
    const char* name;
    int processes;
    int keys;
    int syncMilliseconds;  // 0: the disk as it is
};

class HiveCreators : public testing::TestWithParam<CreatorsCase> {};

TEST_P(HiveCreators, AtOnceLoseNothing) {
    TemporaryFolder folder;
    const RegistryFolderScope scope(folder.path().string());
    const int processes = GetParam().processes;
    const int keys = GetParam().keys;
    std::vector<pid_t> children;
    for (int i = 0; i < processes; ++i) {
        const std::string name = "p" + std::to_string(i);
        children.push_back(StartWorker(
            GetParam().syncMilliseconds == 0
                ? std::vector<std::string>{"create", name, std::to_string(keys)}
                : std::vector<std::string>{"slow", std::to_string(GetParam().syncMilliseconds),
                                           name, std::to_string(keys)},
            nullptr));
        ASSERT_GT(children.back(), 0);
    }
    for (const pid_t child : children) {
        const int status = WaitFor(child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "worker status " << status;
    }

    Key concurrent;
    ASSERT_EQ(
        OpenRegistryKey(CurrentUserRoot(), "Software\\Concurrent", kKeyRead, concurrent.out()),
        kRegistrySuccess);
    std::uint32_t count = 0;
    ASSERT_EQ(CountRegistrySubkeys(concurrent.handle, &count), kRegistrySuccess);
    EXPECT_EQ(count, static_cast<std::uint32_t>(processes));
    int missing = 0;
    for (int i = 0; i < processes; ++i) {
        const std::string owner = "p" + std::to_string(i);
        for (int j = 0; j < keys; ++j) {
            const std::string path = owner + "\\k" + std::to_string(j);
            Key key;
            if (OpenRegistryKey(concurrent.handle, path.c_str(), kKeyRead, key.out()) !=
                    kRegistrySuccess ||
                QueryBytes(key.handle, "Index").bytes !=
                    DwordBytes(static_cast<std::uint32_t>(j)) ||
                QueryBytes(key.handle, "Owner").bytes != owner + '\0') {
                ADD_FAILURE() << "lost: " << path;
                if (++missing == 10) return;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Disks, HiveCreators,
                         testing::Values(CreatorsCase{"Eight", 8, 100, 0},
                                         CreatorsCase{"SixOnASlowDisk", 6, 2, 300}),
                         [](const testing::TestParamInfo<CreatorsCase>& row) {
                             return std::string(row.param.name);
                         });

using State = std::map<std::string, std::uint32_t>;  // "k<n>\v<j>" -> value

State ExpectedAfter(std::size_t steps) {
    State state;
    for (std::size_t step = 0; step < steps; ++step) {
        const CrashStep change = CrashStepAt(step);
        const std::string name =
            change.key.substr(change.key.rfind('\\') + 1) + '\\' + change.value;
        if (change.remove) {
            state.erase(name);
        } else {
            state[name] = static_cast<std::uint32_t>(step);
        }
    }
    return state;
}

// The hive file as it is on disk, parsed on its own.
bool ReadState(const std::string& path, State* state, std::string* error) {
    hive::Hive hive("HKEY_CURRENT_USER");
    if (std::filesystem::exists(path)) {
        const hive::ParseResult result = hive::ParseHive(ReadTextFile(path), &hive);
        if (!result.ok) {
            *error = result.error;
            return false;
        }
    }
    const hive::Key* crash = hive.Find("Software\\Crash");
    if (crash == nullptr) return true;
    for (const auto& child : crash->children) {
        for (const hive::Value& value : child.second->values) {
            if (value.type != kRegistryDword || value.data.size() != 4) {
                *error = "value " + value.name + " is not a REG_DWORD";
                return false;
            }
            std::uint32_t number = 0;
            std::memcpy(&number, value.data.data(), 4);
            (*state)[child.second->name + '\\' + value.name] = number;
        }
    }
    return true;
}

// Reads the writer's reports until *reported reaches target, the deadline passes or the
// writer's output ends; *reported counts the steps reported so far.
void ReadReports(int output, std::chrono::steady_clock::time_point deadline, std::size_t target,
                 std::size_t* reported, std::string* pending) {
    while (*reported < target) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        int timeout = deadline == std::chrono::steady_clock::time_point::max()
                          ? -1
                          : static_cast<int>(std::max<long long>(0, left.count()));
        pollfd poller{output, POLLIN, 0};
        if (poll(&poller, 1, timeout) <= 0) return;
        char buffer[4096];
        const ssize_t count = read(output, buffer, sizeof buffer);
        if (count <= 0) return;
        pending->append(buffer, static_cast<std::size_t>(count));
        std::size_t newline;
        while ((newline = pending->find('\n')) != std::string::npos) {
            *reported = std::stoull(pending->substr(0, newline)) + 1;
            pending->erase(0, newline + 1);
        }
    }
}

constexpr auto kNoDeadline = std::chrono::steady_clock::time_point::max();
constexpr std::size_t kAllReports = std::numeric_limits<std::size_t>::max();

TEST(HiveProcesses, AWriterKilledAtRandomMomentsLosesNothingThatReturned) {
    TemporaryFolder folder;
    const RegistryFolderScope scope(folder.path().string());
    const std::string hivePath = folder.File("HKEY_CURRENT_USER.reg");
    const unsigned seed = static_cast<unsigned>(std::random_device{}());
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delay(0, 25000);
    SCOPED_TRACE("seed " + std::to_string(seed));

    // Each kill falls at a random moment after the writer's first step has returned, so
    // every one hits a writer at work however slow the machine is.
    constexpr int kKills = 120;
    std::size_t done = 0;  // steps the hive holds
    int unreported = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        int output = -1;
        const pid_t writer = StartWorker({"write", std::to_string(done)}, &output);
        ASSERT_GT(writer, 0);
        std::string pending;
        std::size_t reported = done;
        ReadReports(output, kNoDeadline, done + 1, &reported, &pending);
        const std::size_t firstReported = reported;
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::microseconds(delay(random));
        ReadReports(output, deadline, kAllReports, &reported, &pending);
        ::kill(writer, SIGKILL);
        const int status = WaitFor(writer);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended on its own: status " << status;
        ASSERT_GT(firstReported, done) << "kill " << kill << " came before the writer's first step";
        ReadReports(output, kNoDeadline, kAllReports, &reported, &pending);
        close(output);

        State state;
        std::string error;
        ASSERT_TRUE(ReadState(hivePath, &state, &error))
            << "after kill " << kill << " the hive does not parse: " << error;
        // The kill may have come after a step's change but before its report.
        if (state == ExpectedAfter(reported + 1)) {
            done = reported + 1;
            ++unreported;
        } else {
            ASSERT_TRUE(state == ExpectedAfter(reported))
                << "after kill " << kill << " the hive does not hold the " << reported
                << " steps that returned";
            done = reported;
        }
    }
    std::printf("%zu steps in %d kills; %d kills fell between a change and its report\n", done,
                kKills, unreported);

    // The store itself reads the final hive.
    Key key;
    ASSERT_EQ(OpenRegistryKey(CurrentUserRoot(), "Software\\Crash\\k0", kKeyRead, key.out()),
              kRegistrySuccess);
    EXPECT_EQ(QueryBytes(key.handle, "v0").bytes, DwordBytes(0));
}

// A run holds the hive file once, also when it adds a key to it: its peak memory on a large
// hive exceeds that on a small one by no more than the large file's size and a little. The
// hives are made by another process, so that each run starts from this small one.
TEST(HiveProcesses, ARunHoldsItsHiveOnce) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator keeps what is freed";
#endif
    const auto peakOfRunOn = [](std::int64_t books, std::uintmax_t* fileSize) -> std::uintmax_t {
        const InstallationFolders folders;
        const std::filesystem::path hive = folders.registry / "HKEY_CURRENT_USER.reg";
        const pid_t writer = fork();
        if (writer == 0) {
            WriteBookHive(hive.string(), books);
            _exit(0);
        }
        EXPECT_EQ(WaitFor(writer), 0);
        *fileSize = std::filesystem::file_size(hive);
        const pid_t run = StartProgramProcess({"-mode", "1", "-autorunbookid", "newbook"},
                                              folders.Variables("click 1001; click 1"), "");
        int status = 0;
        rusage usage{};
        while (wait4(run, &status, 0, &usage) < 0 && errno == EINTR) {
        }
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "run status " << status;
        EXPECT_GT(std::filesystem::file_size(hive), *fileSize) << "the run added no key";
        return static_cast<std::uintmax_t>(usage.ru_maxrss) * 1024;
    };
    std::uintmax_t smallFile = 0;
    std::uintmax_t largeFile = 0;
    const std::uintmax_t small = peakOfRunOn(10, &smallFile);
    const std::uintmax_t large = peakOfRunOn(20000, &largeFile);
    EXPECT_LE(large, small + largeFile + (1 << 20))
        << "a run on " << largeFile << " bytes of hive took " << (large - small)
        << " bytes more than one on " << smallFile;
}

}  // namespace
