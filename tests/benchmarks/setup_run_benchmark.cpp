// Whole runs of the Linux program, as a book starts them: a run that only starts and exits
// (idle mode) beside a setup run and a consent run, each against a user hive of 10 to
// 100,000 book keys. The dialogs follow a script and the open command does nothing. The
// counters tell how many times one run rewrote each hive file.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/benchmarks/book_hive.h"
#include "tests/support/posix/installation_folders.h"
#include "tests/support/posix/program_process.h"

namespace {

constexpr char kUserHive[] = "HKEY_CURRENT_USER.reg";
constexpr char kClassesHive[] = "HKEY_CLASSES_ROOT.reg";

// The hive files that one run replaced, and how many times each: the run is started with
// the rename counter preloaded.
std::map<std::string, int> ReplacementsOfOneRun(benchmark::State& state,
                                                const std::vector<std::string>& arguments,
                                                std::vector<std::string> variables,
                                                const std::string& countsPath) {
    variables.push_back("LD_PRELOAD=" + std::string(RENAME_COUNTER));
    variables.push_back("WEBBOOK_RENAME_COUNTS=" + countsPath);
    std::string errors;
    if (RunProgramProcess(arguments, variables, "/dev/null", &errors) != 1) {
        state.SkipWithError(("the run failed: " + errors).c_str());
    }
    std::map<std::string, int> counts;
    std::ifstream lines(countsPath);
    std::string name;
    int count = 0;
    while (lines >> name >> count) counts[name] = count;
    return counts;
}

struct BookFolders : InstallationFolders {
    explicit BookFolders(std::int64_t books) {
        WriteBookHive((registry / kUserHive).string(), books);
    }
    // Shortcuts of earlier runs would make each run look further for a free name.
    void RemoveShortcuts() const {
        for (const std::filesystem::path& shortcutFolder : {desktop, install}) {
            for (const auto& entry : std::filesystem::directory_iterator(shortcutFolder)) {
                std::filesystem::remove(entry.path());
            }
        }
    }
};

// The book of the runs is one of the hive's, so its key exists as a consent run left it.
std::vector<std::string> SetupArguments(const BookFolders& folders, std::int64_t books) {
    return SetupRunArguments(folders.install, "book" + std::to_string(books / 2));
}

std::vector<std::string> ConsentArguments(std::int64_t books) {
    return {"-mode",         "1",     "-autorunbookid", "book" + std::to_string(books / 2),
            "-authoruserid", "auteur"};
}

void RunOnce(benchmark::State& state, const std::vector<std::string>& arguments,
             const std::vector<std::string>& variables) {
    std::string errors;
    if (RunProgramProcess(arguments, variables, "/dev/null", &errors) != 1) {
        state.SkipWithError(("the run failed: " + errors).c_str());
    }
}

// Rewrites of each hive by the first run against the fresh folders.
void CountRewrites(benchmark::State& state, const BookFolders& folders,
                   const std::vector<std::string>& arguments,
                   const std::vector<std::string>& variables) {
    std::map<std::string, int> counts =
        ReplacementsOfOneRun(state, arguments, variables, folders.root.File("renames.txt"));
    state.counters["user_hive_rewrites"] = counts[kUserHive];
    state.counters["classes_hive_rewrites"] = counts[kClassesHive];
}

void StartAndExit(benchmark::State& state) {
    const BookFolders folders(state.range(0));
    for (auto _ : state) RunOnce(state, {"-mode", "3"}, folders.Variables(""));
}

void SetupRun(benchmark::State& state) {
    const BookFolders folders(state.range(0));
    const auto arguments = SetupArguments(folders, state.range(0));
    const auto variables = folders.Variables("click 1");
    CountRewrites(state, folders, arguments, variables);
    for (auto _ : state) {
        state.PauseTiming();
        folders.RemoveShortcuts();
        state.ResumeTiming();
        RunOnce(state, arguments, variables);
    }
}

void ConsentRun(benchmark::State& state) {
    const BookFolders folders(state.range(0));
    const auto arguments = ConsentArguments(state.range(0));
    const auto variables = folders.Variables("click 1001; click 1");
    CountRewrites(state, folders, arguments, variables);
    for (auto _ : state) RunOnce(state, arguments, variables);
}

BENCHMARK(StartAndExit)->Arg(10)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(SetupRun)->Arg(10)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(ConsentRun)->Arg(10)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
