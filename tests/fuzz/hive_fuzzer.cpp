// The hive files of the Linux registry: the input is a hive file. What parses is written as
// REGEDIT4, which parses again to the same text; through the store, a hive that does not
// parse refuses the change and stays byte for byte.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/posix/registry/regedit_format.h"
#include "platform/registry.h"
#include "tests/fuzz/fuzz_input.h"

namespace hive = platform::hive;

namespace {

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
