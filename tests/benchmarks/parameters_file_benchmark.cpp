// Walking a parameters file must cost one parse of the file plus the copies of the
// growing read, so the time per key stays flat from 10 to 10,000 keys.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "settings/parameters_file_reader.h"
#include "tests/support/temporary_folder.h"

namespace {

int CountValue(const char* /*section*/, const char* /*key*/, const char* value) {
    benchmark::DoNotOptimize(value);
    return 1;
}

std::string WriteParametersFile(const TemporaryFolder& folder, int keyCount) {
    std::string content = "[parameters]\r\n";
    for (int key = 0; key < keyCount; ++key) {
        content += "key" + std::to_string(key) + "=value of key " + std::to_string(key) + "\r\n";
    }
    const std::string path = folder.File("parameters.ini");
    WriteTextFile(path, content);
    return path;
}

// The file is unchanged between walks, so its parse is reused.
void WalkUnchangedFile(benchmark::State& state) {
    TemporaryFolder folder;
    const std::string path = WriteParametersFile(folder, static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(ReadParametersFile(path.c_str(), CountValue));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Every walk meets a changed file, so every walk includes exactly one parse.
void WalkChangedFile(benchmark::State& state) {
    TemporaryFolder folder;
    const std::string path = WriteParametersFile(folder, static_cast<int>(state.range(0)));
    auto modified = std::filesystem::last_write_time(path);
    for (auto _ : state) {
        state.PauseTiming();
        modified += std::chrono::seconds(1);
        std::filesystem::last_write_time(path, modified);
        state.ResumeTiming();
        benchmark::DoNotOptimize(ReadParametersFile(path.c_str(), CountValue));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(WalkUnchangedFile)->Arg(10)->Arg(1000)->Arg(10000);
BENCHMARK(WalkChangedFile)->Arg(10)->Arg(1000)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
