// The hive files of the Linux registry: the input is a hive file. What parses is written as
// REGEDIT4, which parses again to the same text. The text read where the calls look, in
// memory or in pages when it is in the store's layout, gives the whole reading's keys and
// values, the same answer for every lookup, and after a change the same hive; it reads
// whole exactly when the whole reading does. Through the store, a
// hive that does not parse refuses the change and stays byte for byte.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/ascii_text.h"
#include "platform/posix/registry/hive_model.h"
#include "platform/posix/registry/hive_text.h"
#include "platform/posix/registry/regedit_format.h"
#include "platform/registry.h"
#include "tests/fuzz/fuzz_input.h"

namespace hive = platform::hive;
using Answer = hive::HiveText::Answer;

namespace {

void CheckSameKey(hive::HiveText& text, const hive::Key& key) {
    const std::vector<std::string> levels = hive::SplitKeyPath(key.path);
    const hive::Key* found = nullptr;
    std::string error;
    FUZZ_CHECK(text.FindKey(levels, &found, &error) == Answer::kFound);
    FUZZ_CHECK(found->path == key.path);
    FUZZ_CHECK(found->values.size() == key.values.size());
    for (std::size_t i = 0; i < key.values.size(); ++i) {
        FUZZ_CHECK(found->values[i].name == key.values[i].name);
        FUZZ_CHECK(found->values[i].type == key.values[i].type);
        FUZZ_CHECK(found->values[i].data == key.values[i].data);
    }
    // Same children: as many, and each of them found.
    std::uint32_t count = 0;
    FUZZ_CHECK(text.CountSubkeys(levels, &count, &error) == Answer::kFound);
    FUZZ_CHECK(count == key.children.size());
    // A name no child has: the fuzzer soon learns any fixed name and makes a key of it.
    std::string absentName = "absent\x01";
    while (key.children.count(LowerAsciiLetters(absentName)) != 0) absentName += '\x01';
    std::vector<std::string> absent = levels;
    absent.push_back(absentName);
    FUZZ_CHECK(text.FindKey(absent, &found, &error) == Answer::kAbsent);
    for (const auto& child : key.children) CheckSameKey(text, *child.second);
}

// The same bytes read in pages, as the store reads a file it stamped: in the store's layout
// every lookup answers as the whole reading does; in any other, lookups only must not fail.
void CheckPagedReading(const std::string& bytes, hive::Hive& whole, bool parses) {
    const hive::PagedBytes::Reader reader = [&bytes](std::size_t offset, std::size_t size,
                                                     std::string* read) {
        if (offset > bytes.size()) return false;
        *read = bytes.substr(offset, size);
        return read->size() == size;
    };
    hive::HiveText paged("HKEY_CURRENT_USER");
    std::string error;
    // Pages small enough for lines to cross them.
    const std::size_t blockSize = 1 + bytes.size() % 13;
    if (!paged.ReadPages(bytes.size(), reader, &error, blockSize)) {
        FUZZ_CHECK(!parses);
        return;
    }
    if (parses && hive::InStoreLayout(bytes, "HKEY_CURRENT_USER")) {
        CheckSameKey(paged, whole.root());
        return;
    }
    const hive::Key* found = nullptr;
    std::uint32_t count = 0;
    for (const char* path : {"", "Software", "Software\\Fuzz"}) {
        paged.FindKey(hive::SplitKeyPath(path), &found, &error);
        paged.CountSubkeys(hive::SplitKeyPath(path), &count, &error);
    }
}

// The text read where asked against the whole reading, before and after the same changes.
void CheckTextReading(const std::string& bytes, hive::Hive& whole, bool parses) {
    hive::HiveText text("HKEY_CURRENT_USER");
    std::string error;
    if (!text.Read(bytes, &error)) {
        FUZZ_CHECK(!parses);
        return;
    }
    if (!parses) {
        FUZZ_CHECK(!text.ReadAll(&error));
        return;
    }
    CheckSameKey(text, whole.root());
    CheckPagedReading(bytes, whole, parses);
    FUZZ_CHECK(text.ReadAll(&error));
    const bool storeWritten = text.text() == hive::WriteHive(whole);
    // A change kept aside from the text is read back, as the store reads the file back.
    const auto settle = [&text, &error] {
        if (!text.changeKeptAside()) return;
        const hive::HiveText::Pieces pieces = text.pieces();
        FUZZ_CHECK(text.Read(
            std::string(pieces.before) + std::string(pieces.changed) + std::string(pieces.after),
            &error));
    };

    const std::vector<std::string> levels = hive::SplitKeyPath("Software\\Fuzz\\Deep");
    bool created = false;
    std::string path;
    FUZZ_CHECK(text.CreateKey(levels, &created, &path, &error) == Answer::kFound);
    settle();
    hive::Key* wholeKey = whole.Create(levels, &created);
    FUZZ_CHECK(path == wholeKey->path);
    bool changed = false;
    const std::string one("\1\0\0\0", 4);
    FUZZ_CHECK(text.SetValue(levels, "v", platform::kRegistryDword, one, &changed, &error) ==
               Answer::kFound);
    settle();
    wholeKey->SetValue("v", platform::kRegistryDword, one);
    FUZZ_CHECK(text.SetValue({}, "", platform::kRegistryString, std::string("r\0", 2), &changed,
                             &error) == Answer::kFound);
    settle();
    whole.root().SetValue("", platform::kRegistryString, std::string("r\0", 2));
    if (!whole.root().children.empty()) {
        const hive::Key& first = *whole.root().children.begin()->second;
        if (!first.values.empty()) {
            const std::string name = first.values.front().name;
            FUZZ_CHECK(text.DeleteValue(hive::SplitKeyPath(first.path), name, &changed, &error) ==
                       Answer::kFound);
            settle();
            whole.Find(first.path)->DeleteValue(name);
        }
    }
    const std::string written = hive::WriteHive(whole);
    if (storeWritten) FUZZ_CHECK(text.text() == written);
    hive::Hive again("HKEY_CURRENT_USER");
    FUZZ_CHECK(hive::ParseHive(text.text(), &again).ok);
    FUZZ_CHECK(hive::WriteHive(again) == written);
}

std::string HiveFolder() {
    static const std::string folder = [] {
        std::string pattern = "/tmp/webbook-fuzz-hive-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) __builtin_trap();
        setenv("WEBBOOK_REGISTRY_DIR", pattern.c_str(), 1);
        return pattern;
    }();
    return folder;
}

std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    hive::Hive parsed("HKEY_CURRENT_USER");
    const bool parses = hive::ParseHive(bytes, &parsed).ok;
    if (parses) {
        const std::string written = hive::WriteHive(parsed);
        hive::Hive again("HKEY_CURRENT_USER");
        FUZZ_CHECK(hive::ParseHive(written, &again).ok);
        FUZZ_CHECK(hive::WriteHive(again) == written);
    }
    CheckTextReading(bytes, parsed, parses);

    const std::string path = HiveFolder() + "/HKEY_CURRENT_USER.reg";
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    platform::RegistryKeyHandle key = nullptr;
    const platform::RegistryStatus status =
        platform::CreateRegistryKey(platform::CurrentUserRoot(), "Software\\Fuzz", &key);
    if (status == platform::kRegistrySuccess) platform::CloseRegistryKey(key);
    if (!parses) {
        FUZZ_CHECK(status != platform::kRegistrySuccess);
        FUZZ_CHECK(ReadFile(path) == bytes);
    }
    return 0;
}
