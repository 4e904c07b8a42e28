// A second program for the hive process tests, working on the hive folder named by
// WEBBOOK_REGISTRY_DIR.
//   hive_worker create NAME COUNT   creates Software\Concurrent\NAME\k<j> for j < COUNT, each
//                                   with "Index" (REG_DWORD j) and "Owner" (REG_SZ NAME)
//   hive_worker write FIRST         makes the crash steps from FIRST on, for ever, and
//                                   prints each step's number once it has returned
//   hive_worker slow MS NAME COUNT  creates as above on a slow disk: every flush of the file
//                                   layer takes MS milliseconds (its fault seam)
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "platform/posix/files/system_calls.h"

#include "platform/registry.h"
#include "tests/hive/crash_steps.h"

namespace {

using namespace platform;

int Fail(const std::string& what, RegistryStatus status) {
    std::fprintf(stderr, "hive_worker: %s failed with %d\n", what.c_str(), status);
    return 1;
}

int CreateKeys(const std::string& name, int count) {
    for (int j = 0; j < count; ++j) {
        const std::string path = "Software\\Concurrent\\" + name + "\\k" + std::to_string(j);
        RegistryKeyHandle key = nullptr;
        RegistryStatus status = CreateRegistryKey(CurrentUserRoot(), path.c_str(), &key);
        if (status != kRegistrySuccess) return Fail("creating " + path, status);
        const auto index = static_cast<std::uint32_t>(j);
        status = SetRegistryValue(key, "Index", kRegistryDword, &index, sizeof index);
        if (status == kRegistrySuccess) {
            status = SetRegistryValue(key, "Owner", kRegistryString, name.c_str(),
                                      static_cast<std::uint32_t>(name.size() + 1));
        }
        CloseRegistryKey(key);
        if (status != kRegistrySuccess) return Fail("setting a value in " + path, status);
    }
    return 0;
}

int WriteSteps(std::size_t step) {
    for (;; ++step) {
        const CrashStep change = CrashStepAt(step);
        RegistryKeyHandle key = nullptr;
        RegistryStatus status = CreateRegistryKey(CurrentUserRoot(), change.key.c_str(), &key);
        if (status != kRegistrySuccess) return Fail("creating " + change.key, status);
        if (change.remove) {
            status = DeleteRegistryValue(key, change.value.c_str());
        } else {
            const auto number = static_cast<std::uint32_t>(step);
            status =
                SetRegistryValue(key, change.value.c_str(), kRegistryDword, &number, sizeof number);
        }
        CloseRegistryKey(key);
        if (status != kRegistrySuccess) return Fail("step " + std::to_string(step), status);
        const std::string line = std::to_string(step) + "\n";
        if (write(STDOUT_FILENO, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
            return 1;
        }
    }
}

int slowSyncMilliseconds = 0;

int SlowSync(int descriptor) {
    std::this_thread::sleep_for(std::chrono::milliseconds(slowSyncMilliseconds));
    return platform::posix_files::RealSystemCalls().syncFile(descriptor);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "slow") == 0) {
        slowSyncMilliseconds = std::atoi(argv[2]);
        platform::posix_files::SystemCalls calls = platform::posix_files::RealSystemCalls();
        calls.syncFile = SlowSync;
        platform::posix_files::ReplaceSystemCalls(calls);
        return CreateKeys(argv[3], std::atoi(argv[4]));
    }
    if (argc == 4 && std::strcmp(argv[1], "create") == 0) {
        return CreateKeys(argv[2], std::atoi(argv[3]));
    }
    if (argc == 3 && std::strcmp(argv[1], "write") == 0) {
        return WriteSteps(std::strtoull(argv[2], nullptr, 10));
    }
    std::fprintf(stderr, "usage: hive_worker create NAME COUNT | write FIRST | slow MS NAME COUNT\n");
    return 2;
}
