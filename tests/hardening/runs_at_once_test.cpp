// Runs started at the same moment, as when a reader opens several books at once. Consent
// runs: the reader identifier, once stored, is never replaced by another run's, a book's
// first time stamp stays the first, and no run loses a value of another. Setup runs into
// one folder: each leaves its own open shortcut, and the reader script is one run's whole.
// Linux only: the scripted dialog lets many runs answer at once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "registry/registry_layout.h"
#include "tests/support/link_reader.h"
#include "tests/support/posix/ordinary_user.h"
#include "tests/support/posix/program_process.h"
#include "tests/support/program_registry.h"
#include "tests/support/stored_values.h"
#include "tests/support/temporary_folder.h"

namespace {

namespace layout = registry_layout;

constexpr int kRounds = 20;

std::string BookPath(const std::string& book) {
    return std::string(layout::kReferralsKeyPath) + "\\" + book;
}

// Every value a watcher saw while the runs went on, in order, without repeats in a row.
class ValueWatcher {
public:
    ValueWatcher(std::string keyPath, const char* name)
        : keyPath_(std::move(keyPath)), name_(name), thread_([this] { Watch(); }) {}
    ~ValueWatcher() { Stop(); }
    ValueWatcher(const ValueWatcher&) = delete;
    ValueWatcher& operator=(const ValueWatcher&) = delete;

    const std::vector<std::string>& Stop() {
        if (thread_.joinable()) {
            stop_ = true;
            thread_.join();
            Look();  // what the last run left
        }
        return seen_;
    }

private:
    void Watch() {
        while (!stop_) Look();
    }
    void Look() {
        const std::optional<StoredValue> value = ReadValue(keyPath_, name_);
        if (value && (seen_.empty() || seen_.back() != value->bytes)) seen_.push_back(value->bytes);
    }

    std::string keyPath_;
    const char* name_;
    std::atomic<bool> stop_{false};
    std::vector<std::string> seen_;
    std::thread thread_;
};

// Starts one consent run per book at once, each answering as told, and waits for all;
// as the ordinary user when asked, with the variables given.
void RunAtOnce(const std::vector<std::string>& books, const std::vector<bool>& accepts,
               bool asOrdinaryUser = false, const std::vector<std::string>& more = {}) {
    std::vector<std::thread> runs;
    std::vector<int> exitCodes(books.size(), -1);
    for (std::size_t index = 0; index < books.size(); ++index) {
        runs.emplace_back([&, index] {
            std::string errors;
            const std::vector<std::string> arguments = {"-mode",
                                                        "1",
                                                        "-autorunbookid",
                                                        books[index],
                                                        "-authoruserid",
                                                        "auteur",
                                                        "-authorliradosku",
                                                        "SKU",
                                                        "-authorpartnerid",
                                                        "P"};
            std::vector<std::string> variables = more;
            variables.push_back(std::string("WEBBOOK_DIALOGS=click ") +
                                (accepts[index] ? "1001" : "1002") + "; click 1");
            exitCodes[index] =
                asOrdinaryUser
                    ? WaitForProgramProcessWithin(OrdinaryUser::Start(arguments, variables, ""),
                                                  std::chrono::seconds(60), &errors)
                    : RunProgramProcess(arguments, variables, "", &errors);
        });
    }
    for (std::thread& run : runs) run.join();
    for (int exitCode : exitCodes) EXPECT_EQ(exitCode, 1);
}

TEST(ConsentRunsAtOnce, SixteenBooksKeepOneIdentifierAndEveryValue) {
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const ProgramRegistry registry;
        std::vector<std::string> books;
        std::vector<bool> accepts;
        for (int book = 0; book < 16; ++book) {
            books.push_back("livre" + std::to_string(book));
            accepts.push_back(book % 4 != 3);
        }

        ValueWatcher identifier(layout::kUserDataKeyPath, layout::kReaderIdValue);
        RunAtOnce(books, accepts);

        EXPECT_EQ(identifier.Stop().size(), 1u) << "the identifier was replaced";
        for (std::size_t index = 0; index < books.size(); ++index) {
            const std::string book = BookPath(books[index]);
            EXPECT_EQ(ReadValue(book, layout::kAuthorUserIdValue), TextValue("auteur")) << book;
            EXPECT_EQ(ReadValue(book, layout::kAuthorSkuValue), TextValue("SKU")) << book;
            EXPECT_EQ(ReadValue(book, layout::kAuthorPartnerIdValue), TextValue("P")) << book;
            EXPECT_TRUE(ReadValue(book, layout::kTimeStampValue).has_value()) << book;
            EXPECT_EQ(ReadValue(book, layout::kReaderTrackValue),
                      DwordValue(accepts[index] ? 1 : 0))
                << book;
        }
        const std::optional<StoredValue> last =
            ReadValue(layout::kReferralsKeyPath, layout::kLastReaderTrackValue);
        EXPECT_TRUE(last == DwordValue(0) || last == DwordValue(1));
    }
}

// Another user made the folder where the lock once was, /tmp/webbook-autorun-<uid>; the
// lock is in the user's own registry folder, so first runs still keep one identifier.
TEST(ConsentRunsAtOnce, AnotherUsersFolderAtTheLocksOldPlaceChangesNothing) {
    if (!OrdinaryUser::TestsRunAsRoot()) GTEST_SKIP() << "another user's folder needs root";
    const std::filesystem::path taken =
        "/tmp/webbook-autorun-" + std::to_string(OrdinaryUser::Id());
    // The old place is one for the machine: another copy of the suite running at once
    // takes its turn, so neither removes the folder from under the other.
    const int turn = open((taken.string() + ".test-turn").c_str(), O_RDWR | O_CREAT | O_CLOEXEC,
                          0600);
    ASSERT_GE(turn, 0);
    ASSERT_EQ(flock(turn, LOCK_EX), 0);
    const bool made = std::filesystem::create_directory(taken);
    struct stat found {};
    ASSERT_EQ(stat(taken.c_str(), &found), 0);
    ASSERT_EQ(chown(taken.c_str(), 0, 0), 0);
    ASSERT_EQ(chmod(taken.c_str(), 0700), 0);
    for (int round = 0; round < kRounds / 4; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const ProgramRegistry registry;
        OrdinaryUser::Own(std::getenv("WEBBOOK_REGISTRY_DIR"));
        ValueWatcher identifier(layout::kUserDataKeyPath, layout::kReaderIdValue);
        RunAtOnce(std::vector<std::string>(16, "livre"), std::vector<bool>(16, true), true,
                  {"XDG_RUNTIME_DIR="});
        EXPECT_EQ(identifier.Stop().size(), 1u) << "the identifier was replaced";
    }
    if (made) {
        std::filesystem::remove(taken);
    } else {
        EXPECT_EQ(chown(taken.c_str(), found.st_uid, found.st_gid), 0);
        EXPECT_EQ(chmod(taken.c_str(), found.st_mode & 07777), 0);
    }
    close(turn);
}

TEST(ConsentRunsAtOnce, ABooksFirstTimeStampStaysTheFirst) {
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const ProgramRegistry registry;
        ValueWatcher timeStamp(BookPath("livre"), layout::kTimeStampValue);
        RunAtOnce(std::vector<std::string>(8, "livre"), std::vector<bool>(8, true));
        EXPECT_EQ(timeStamp.Stop().size(), 1u) << "the first time stamp was replaced";
    }
}

TEST(SetupRunsAtOnce, EightIntoOneFolderLeaveEightShortcutsAndOneWholeScript) {
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const ProgramRegistry registry;
        const TemporaryFolder install;
        std::vector<std::thread> runs;
        for (int run = 0; run < 8; ++run) {
            runs.emplace_back([&install, run] {
                std::string errors;
                // Books of different lengths, so that scripts of two runs cannot look whole
                // when mixed.
                EXPECT_EQ(
                    RunProgramProcess(
                        {"-mode", "2", "-autorunbookid", "livre" + std::string(run * 40, 'x'),
                         "-installdirectory", install.path().string(), "-targetfilepath",
                         "index.html", "-readerJSpath", "lecteur.js"},
                        {"WEBBOOK_DIALOGS=click 1004; click 1007; click 1"}, "/dev/null", &errors),
                    1)
                    << errors;
            });
        }
        for (std::thread& run : runs) run.join();

        std::vector<std::string> shortcuts;
        for (const auto& entry : std::filesystem::directory_iterator(install.path())) {
            const std::string name = entry.path().filename().string();
            if (entry.path().extension() == ".lnk") {
                shortcuts.push_back(name);
                EXPECT_EQ(ReadLinkWithLnkinfo(entry.path().string()).localPath,
                          install.File("index.html"))
                    << name;
            }
        }
        EXPECT_EQ(shortcuts.size(), 8u) << testing::PrintToString(shortcuts);

        const std::string script = ReadTextFile(install.File("lecteur.js"));
        int whole = 0;
        for (int run = 0; run < 8; ++run) {
            const std::string ending =
                "var WebBookID = \"livre" + std::string(run * 40, 'x') + "\";\r\n";
            if (script.size() >= ending.size() &&
                script.compare(script.size() - ending.size(), ending.size(), ending) == 0 &&
                script.find("WebBookID") == script.rfind("WebBookID")) {
                ++whole;
            }
        }
        EXPECT_EQ(whole, 1) << script;
    }
}

}  // namespace
