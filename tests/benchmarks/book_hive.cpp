/*
 * Builds a benchmark user hive in memory, one key per book under BenchmarkBookPath with three
 * values each, then serializes the whole hive with hive::WriteHive and writes it to the file in a
 * single write.
 */
#include "tests/benchmarks/book_hive.h"

#include "platform/posix/registry/regedit_format.h"
#include "platform/registry.h"
#include "tests/hive/hive_test_support.h"
#include "tests/support/temporary_folder.h"

namespace hive = platform::hive;

std::string BenchmarkBookPath(std::int64_t book) {
    return "Software\\Lirado\\UserData\\Referrals\\book" + std::to_string(book);
}

void WriteBookHive(const std::string& path, std::int64_t books) {
    hive::Hive hive("HKEY_CURRENT_USER");
    for (std::int64_t book = 0; book < books; ++book) {
        bool created = false;
        hive::Key* key = hive.Create(hive::SplitKeyPath(BenchmarkBookPath(book)), &created);
        // The explicit lengths keep each literal's terminating NUL in the value: "auteur-livre" is
        // 12 characters plus one, "partner-77" is 10 plus one.
        key->SetValue("UserID", platform::kRegistryString, std::string("auteur-livre\0", 13));
        key->SetValue("PartnerID", platform::kRegistryString, std::string("partner-77\0", 11));
        key->SetValue("ReaderTrack", platform::kRegistryDword, DwordBytes(1));
    }
    // Written once, after every key is made.
    WriteTextFile(path, hive::WriteHive(hive));
}
