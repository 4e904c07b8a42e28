// Consent and setup runs inside this process, against a user hive of 10 to 100,000 book
// keys: a repeat run of a book the hive holds (it changes and writes nothing) and a first
// run of a book it does not hold (it adds the book's key). Before each timed run the hive
// is put back as a fresh file, so the store meets it as a new process would: unread.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "launch/launcher.h"
#include "platform/com.h"
#include "platform/module.h"
#include "platform/posix/files/file_io.h"
#include "platform/posix/registry/hive_store.h"
#include "tests/benchmarks/book_hive.h"
#include "tests/support/posix/installation_folders.h"
#include "tests/support/program_runner.h"
#include "tests/support/temporary_folder.h"
#include "ui/module_handles.h"

namespace {

constexpr char kUserHive[] = "HKEY_CURRENT_USER.reg";

enum class Book { kHeld, kNew };

struct RunFolders : InstallationFolders {
    RunFolders(std::int64_t books, const std::string& dialogScript) {
        WriteBookHive(HivePath(), books);
        for (const std::string& variable : Variables(dialogScript)) {
            const std::size_t equals = variable.find('=');
            setenv(variable.substr(0, equals).c_str(), variable.substr(equals + 1).c_str(), 1);
        }
    }

    std::string HivePath() const { return (registry / kUserHive).string(); }

    // A new file of the bytes kept, renamed into place: a new identity, so it is read
    // again, and what a first run added is gone. Stamped as the store stamps the files it
    // writes, since these bytes are what it wrote.
    // The file put back before stays linked until the next time, so that the store's
    // letting go of it during a timed run does not free its pages: a new process has no
    // earlier file to let go of.
    void PutBackHive() const {
        const std::filesystem::path previous = registry / "previous.reg";
        std::filesystem::remove(previous);
        if (std::filesystem::exists(registry / kUserHive)) {
            std::filesystem::create_hard_link(registry / kUserHive, previous);
        }
        const std::filesystem::path fresh = registry / "fresh.reg";
        std::filesystem::copy_file(KeptHive(), fresh);
        platform::posix_files::FileDescriptor file;
        if (platform::posix_files::OpenFile(fresh.string(), O_RDONLY | O_CLOEXEC, 0, &file) != 0 ||
            platform::posix_files::StampFile(file.get(), platform::posix_registry::kKeyOrderStamp) !=
                0) {
            throw std::runtime_error("the hive cannot be stamped");
        }
        std::filesystem::rename(fresh, registry / kUserHive);
    }

    // Shortcuts of earlier runs would make each run look further for a free name.
    void RemoveShortcuts() const {
        for (const std::filesystem::path& shortcutFolder : {desktop, install}) {
            for (const auto& entry : std::filesystem::directory_iterator(shortcutFolder)) {
                std::filesystem::remove(entry.path());
            }
        }
    }

    // The hive as the untimed run left it, kept in a file: held in memory, it would make the
    // fork that starts the opener copy more than a run's own memory.
    std::filesystem::path KeptHive() const { return registry / "kept.reg"; }
};

std::string BookId(std::int64_t books, Book book) {
    return book == Book::kHeld ? "book" + std::to_string(books / 2) : "newbook";
}

// heldRun: a run of a book the hive holds, made once untimed so that the hive then holds
// what a repeat run finds (the reader's identifier, the book as the run records it).
void RunTimed(benchmark::State& state, RunFolders& folders, const std::string& heldRun,
              const std::string& commandLine, bool removeShortcuts) {
    ResourceModule = platform::GetProgramModule();
    if (platform::Failed(platform::InitializeCom())) {
        state.SkipWithError("COM cannot start");
        return;
    }
    Launcher().Run(heldRun.c_str());
    std::filesystem::copy_file(folders.HivePath(), folders.KeptHive());
    // Nor does a new process hold the pages of the hive written above.
    malloc_trim(0);
    for (auto _ : state) {
        state.PauseTiming();
        folders.PutBackHive();
        if (removeShortcuts) folders.RemoveShortcuts();
        state.ResumeTiming();
        if (Launcher().Run(commandLine.c_str()) != 1) {
            state.SkipWithError("the run failed");
            break;
        }
    }
    platform::UninitializeCom();
    state.counters["hive_bytes"] = static_cast<double>(std::filesystem::file_size(folders.KeptHive()));
}

void ConsentRun(benchmark::State& state, Book book) {
    RunFolders folders(state.range(0), "click 1001; click 1");
    const auto commandLine = [&](Book which) {
        return CommandLineText({"-mode", "1", "-autorunbookid", BookId(state.range(0), which),
                                "-authoruserid", "auteur"});
    };
    RunTimed(state, folders, commandLine(Book::kHeld), commandLine(book), false);
}

void SetupRun(benchmark::State& state, Book book) {
    RunFolders folders(state.range(0), "click 1");
    const auto commandLine = [&](Book which) {
        return CommandLineText(SetupRunArguments(folders.install, BookId(state.range(0), which)));
    };
    RunTimed(state, folders, commandLine(Book::kHeld), commandLine(book), true);
}

void ConsentRepeat(benchmark::State& state) { ConsentRun(state, Book::kHeld); }
void ConsentFirst(benchmark::State& state) { ConsentRun(state, Book::kNew); }
void SetupRepeat(benchmark::State& state) { SetupRun(state, Book::kHeld); }
void SetupFirst(benchmark::State& state) { SetupRun(state, Book::kNew); }

#define BOOK_HIVES Arg(10)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)
BENCHMARK(ConsentRepeat)->BOOK_HIVES;
BENCHMARK(ConsentFirst)->BOOK_HIVES;
BENCHMARK(SetupRepeat)->BOOK_HIVES;
BENCHMARK(SetupFirst)->BOOK_HIVES;

}  // namespace

BENCHMARK_MAIN();
