/*
 * Answers a registry query from the classes hive alone. It points WEBBOOK_REGISTRY_DIR at a
 * temporary folder that holds only a copy of HKEY_CLASSES_ROOT.reg for the length of one query,
 * then points it back. Anything a user hive would add is therefore not seen.
 */
#include "tests/support/machine_classes.h"

#include <stdlib.h>

#include <filesystem>
#include <functional>

#include "platform/registry.h"
#include "tests/support/temporary_folder.h"

namespace {

// Asks the classes hive alone: a copy of it in a registry folder that holds no user hive.
template <typename Answer>
Answer FromTheClassesHiveAlone(const std::function<Answer()>& ask) {
    const char* current = getenv("WEBBOOK_REGISTRY_DIR");
    // An unset variable is kept as the empty string, so afterwards it is set to empty rather than
    // left unset.
    const std::string folder = current != nullptr ? current : "";
    TemporaryFolder alone;
    const std::filesystem::path hive = std::filesystem::path(folder) / "HKEY_CLASSES_ROOT.reg";
    // With no classes hive the temporary folder stays empty, and the query sees no classes at all.
    if (std::filesystem::exists(hive)) {
        std::filesystem::copy_file(hive, alone.path() / "HKEY_CLASSES_ROOT.reg");
    }
    setenv("WEBBOOK_REGISTRY_DIR", alone.path().c_str(), 1);
    const Answer answer = ask();
    setenv("WEBBOOK_REGISTRY_DIR", folder.c_str(), 1);
    return answer;
}

}  // namespace

std::optional<StoredValue> MachineClassesValue(const std::string& keyPath, const char* name) {
    return FromTheClassesHiveAlone<std::optional<StoredValue>>(
        [&] { return ReadValue(keyPath, name, platform::ClassesRoot()); });
}

bool MachineClassesKeyExists(const std::string& keyPath) {
    return FromTheClassesHiveAlone<bool>(
        [&] { return KeyExists(keyPath, platform::ClassesRoot()); });
}
