// The hive store with 10, 1,000 and 10,000 book keys of six values each: the first open
// (one parse), a query on an unchanged hive (a stat and the lookup), one value write.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <cstdint>
#include <string>

#include "platform/posix/registry/hive_store.h"
#include "platform/registry.h"
#include "tests/benchmarks/book_hive.h"
#include "tests/hive/hive_test_support.h"
#include "tests/support/temporary_folder.h"

namespace {

using namespace platform;

std::string BookPath(std::int64_t book) { return BenchmarkBookPath(book); }

struct BookHive {
    explicit BookHive(std::int64_t books) {
        WriteBookHive(path, books);
        struct stat status {};
        stat(path.c_str(), &status);
        bytes = static_cast<double>(status.st_size);
    }
    TemporaryFolder folder;
    RegistryFolderScope scope{folder.path().string()};
    std::string path = folder.File("HKEY_CURRENT_USER.reg");
    double bytes = 0;
};

void FirstOpen(benchmark::State& state) {
    const BookHive hive(state.range(0));
    const std::string full = ReadTextFile(hive.path);
    char buffer[512];
    for (auto _ : state) {
        // Untimed: the store drops its parse for that of a small hive, then finds the
        // full one back, as a new process would.
        state.PauseTiming();
        WriteTextFile(hive.path, "REGEDIT4\r\n");
        std::uint32_t size = 0;
        QueryRegistryValue(CurrentUserRoot(), "none", nullptr, nullptr, &size);
        WriteTextFile(hive.path, full);
        state.ResumeTiming();

        RegistryKeyHandle key = nullptr;
        if (OpenRegistryKey(CurrentUserRoot(), BookPath(state.range(0) / 2).c_str(), kKeyRead,
                            &key) != kRegistrySuccess) {
            state.SkipWithError("the book key cannot be opened");
            break;
        }
        size = sizeof buffer;
        QueryRegistryValue(key, "UserID", nullptr, buffer, &size);
        CloseRegistryKey(key);
    }
    state.counters["file_bytes"] = hive.bytes;
}

void QueryUnchanged(benchmark::State& state) {
    const BookHive hive(state.range(0));
    Key key;
    if (OpenRegistryKey(CurrentUserRoot(), BookPath(state.range(0) / 2).c_str(), kKeyRead,
                        key.out()) != kRegistrySuccess) {
        state.SkipWithError("the book key cannot be opened");
        return;
    }
    const std::uint64_t parses = posix_registry::ParseCount();
    char buffer[512];
    for (auto _ : state) {
        std::uint32_t type = 0;
        std::uint32_t size = sizeof buffer;
        benchmark::DoNotOptimize(QueryRegistryValue(key.handle, "UserID", &type, buffer, &size));
    }
    if (posix_registry::ParseCount() != parses) {
        state.SkipWithError("a query parsed the unchanged hive");
    }
    state.counters["file_bytes"] = hive.bytes;
}

void WriteValue(benchmark::State& state) {
    const BookHive hive(state.range(0));
    Key key;
    if (OpenRegistryKey(CurrentUserRoot(), BookPath(state.range(0) / 2).c_str(), kKeySetValue,
                        key.out()) != kRegistrySuccess) {
        state.SkipWithError("the book key cannot be opened");
        return;
    }
    std::uint32_t track = 0;
    for (auto _ : state) {
        track ^= 1;
        if (SetRegistryValue(key.handle, "ReaderTrack", kRegistryDword, &track, sizeof track) !=
            kRegistrySuccess) {
            state.SkipWithError("the write failed");
            break;
        }
    }
    state.counters["file_bytes"] = hive.bytes;
}

BENCHMARK(FirstOpen)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(QueryUnchanged)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kNanosecond);
BENCHMARK(WriteValue)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
