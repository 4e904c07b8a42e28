// Consent and setup runs killed at random moments, as when a reader ends the installation
// or the machine stops: after every kill the hives parse and hold only whole changes, no
// temporary file piles up, and the next run completes. Linux only: the kill is SIGKILL.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/posix/registry/hive_model.h"
#include "platform/posix/registry/regedit_format.h"
#include "tests/support/posix/installation_folders.h"
#include "tests/support/posix/program_process.h"

namespace {

namespace hive = platform::hive;

constexpr int kKills = 200;
// Each stop may cost the next run a lock's whole wait.
constexpr int kStops = 6;
constexpr char kBookKey[] = "Software\\Lirado\\UserData\\Referrals\\livre";

std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

using Installation = InstallationFolders;

constexpr char kAccept[] = "click 1001; click 1";

std::vector<std::string> ConsentArguments() {
    return {"-mode", "1", "-autorunbookid", "livre", "-authoruserid", "auteur"};
}

// A value of the hive, or nothing when its key or the value is missing.
std::optional<std::string> Value(const hive::Hive& parsed, const std::string& keyPath,
                                 const std::string& name) {
    const hive::Key* key = parsed.Find(keyPath);
    if (key == nullptr) return std::nullopt;
    const hive::Value* value = key->FindValue(name);
    if (value == nullptr) return std::nullopt;
    return value->data;
}

// Every hive parses, and every value of the book is either missing or whole.
void ExpectWholeHives(const Installation& installation, const std::string& when) {
    std::vector<std::string> temporaries;
    for (const auto& entry : std::filesystem::directory_iterator(installation.registry)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() == ".lock") continue;  // each hive's, for good
        if (entry.path().extension() != ".reg") {
            temporaries.push_back(name);
            continue;
        }
        hive::Hive parsed(name.substr(0, name.size() - 4));
        const hive::ParseResult result = hive::ParseHive(ReadBytes(entry.path()), &parsed);
        ASSERT_TRUE(result.ok) << when << ": " << name << " does not parse: " << result.error;
        if (name != "HKEY_CURRENT_USER.reg") continue;
        const auto author = Value(parsed, kBookKey, "UserID");
        if (author) {
            EXPECT_EQ(*author, std::string("auteur", 7)) << when;
        }
        const auto directory = Value(parsed, kBookKey, "Install Directory");
        if (directory) {
            EXPECT_EQ(*directory, installation.install.string() + '\0') << when;
        }
    }
    // At most one temporary per hive, which the next writer of that hive takes over.
    EXPECT_LE(temporaries.size(), 2u) << when << ": " << testing::PrintToString(temporaries);
}

// The median time of a whole run, start to end, on this machine.
long long WholeRunMicroseconds(bool setup) {
    std::vector<long long> times;
    for (int run = 0; run < 5; ++run) {
        const Installation installation;
        std::string errors;
        if (setup) {
            RunProgramProcess(ConsentArguments(), installation.Variables(kAccept), "/dev/null",
                              &errors);
        }
        const auto start = std::chrono::steady_clock::now();
        RunProgramProcess(setup ? SetupRunArguments(installation.install) : ConsentArguments(),
                          installation.Variables(kAccept), "/dev/null", &errors);
        times.push_back(std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::steady_clock::now() - start)
                            .count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

struct KilledRunCase {
    const char* name;
    bool setup;
};

class KilledRuns : public testing::TestWithParam<KilledRunCase> {};

TEST_P(KilledRuns, LeaveWholeHivesAndTheNextRunCompletes) {
    const bool setup = GetParam().setup;
    const unsigned seed = static_cast<unsigned>(std::random_device{}());
    std::mt19937 random(seed);
    SCOPED_TRACE("seed " + std::to_string(seed));
    // Kills fall within the time a whole run takes on this machine, less its start.
    std::uniform_int_distribution<long long> delay(0, WholeRunMicroseconds(setup) / 2);

    std::optional<Installation> installation;
    int endedBeforeTheKill = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        const std::string when = "kill " + std::to_string(kill);
        // Every other kill falls on a first installation, the others on one made before.
        if (kill % 2 == 0) {
            installation.emplace();
            std::string errors;
            if (setup) {
                ASSERT_EQ(RunProgramProcess(ConsentArguments(), installation->Variables(kAccept),
                                            "/dev/null", &errors),
                          1)
                    << errors;
            }
        }
        const std::vector<std::string> arguments =
            setup ? SetupRunArguments(installation->install) : ConsentArguments();
        const pid_t run =
            StartProgramProcess(arguments, installation->Variables(kAccept), "/dev/null");
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ::kill(run, SIGKILL);
        std::string errors;
        if (WaitForProgramProcess(run, &errors) != -1) ++endedBeforeTheKill;

        ExpectWholeHives(*installation, when);
        ASSERT_EQ(
            RunProgramProcess(arguments, installation->Variables(kAccept), "/dev/null", &errors), 1)
            << when << ": the next run did not complete: " << errors;
        ExpectWholeHives(*installation, when + ", then a whole run");
        if (HasFatalFailure()) return;
    }
    // Enough kills must hit a run at work, or the test shows nothing.
    EXPECT_GE(kKills - endedBeforeTheKill, kKills / 4);
    std::printf("%d kills, %d after the run had ended on its own\n", kKills, endedBeforeTheKill);
}

// A run stopped at a random moment, as a stuck process is, may hold a hive's lock or a
// temporary's claim: the next run still ends in time, and every hive stays whole.
TEST_P(KilledRuns, AStoppedRunNeverHangsTheNext) {
    const bool setup = GetParam().setup;
    const unsigned seed = static_cast<unsigned>(std::random_device{}());
    std::mt19937 random(seed);
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::uniform_int_distribution<long long> delay(0, WholeRunMicroseconds(setup) / 2);
    for (int stop = 0; stop < kStops; ++stop) {
        const std::string when = "stop " + std::to_string(stop);
        const Installation installation;
        std::string errors;
        if (setup) {
            ASSERT_EQ(RunProgramProcess(ConsentArguments(), installation.Variables(kAccept),
                                        "/dev/null", &errors),
                      1)
                << errors;
        }
        const std::vector<std::string> arguments =
            setup ? SetupRunArguments(installation.install) : ConsentArguments();
        const pid_t stopped =
            StartProgramProcess(arguments, installation.Variables(kAccept), "/dev/null");
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ::kill(stopped, SIGSTOP);

        EXPECT_EQ(WaitForProgramProcessWithin(
                      StartProgramProcess(arguments, installation.Variables(kAccept), "/dev/null"),
                      std::chrono::seconds(60), &errors),
                  1)
            << when << ": " << errors;
        ::kill(stopped, SIGKILL);
        WaitForProgramProcess(stopped, &errors);
        ExpectWholeHives(installation, when);
        if (HasFatalFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, KilledRuns,
                         testing::Values(KilledRunCase{"Consent", false},
                                         KilledRunCase{"Setup", true}),
                         [](const testing::TestParamInfo<KilledRunCase>& row) {
                             return row.param.name;
                         });

}  // namespace
