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
    const std::string timeStamp("\xea\x07\x0c\x00\x06\x00\x0c\x00\x10\x00\x2a\x00\x3b\x00\xff\x03",
                                16);
    for (std::int64_t book = 0; book < books; ++book) {
        bool created = false;
        hive::Key* key = hive.Create(hive::SplitKeyPath(BenchmarkBookPath(book)), &created);
        key->SetValue("UserID", platform::kRegistryString,
                      std::string("{3F2504E0-4F89-11D3-9A0C-0305E82C3301}\0", 39));
        key->SetValue("LiradoSKU", platform::kRegistryString, std::string("LIR-2041-FR\0", 12));
        key->SetValue("PartnerID", platform::kRegistryString, std::string("partner-77\0", 11));
        key->SetValue("TimeStamp", platform::kRegistryBinary, timeStamp);
        key->SetValue("ReaderTrack", platform::kRegistryDword, DwordBytes(1));
        key->SetValue("Install Directory", platform::kRegistryString,
                      "/home/reader/Livres/book" + std::to_string(book) + '\0');
    }
    WriteTextFile(path, hive::WriteHive(hive));
}
