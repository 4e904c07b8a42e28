#include "platform/posix/registry/key_names.h"

#include <cstring>

#include "platform/posix/registry/hive_model.h"
#include "platform/posix/status/system_status.h"
#include "platform/text_conversion.h"

namespace platform::posix_registry {
namespace {

// Measured on Windows: a key name of 256 characters is created, one of 257 is refused
// (the documented limit is 255).
constexpr std::size_t kMaxKeyName = 256;

// Windows counts a key name in UTF-16 units; a name that is not valid UTF-8 counts a
// unit per byte, as each bad byte would become one replacement character.
std::size_t KeyNameLength(const std::string& name) {
    std::u16string wide;
    return AnsiToWide(name.c_str(), &wide) ? wide.size() : name.size();
}

// Says once per key why its name is refused; a program asks for the same key often.
RegistryStatus RefuseKeyName(const char* subkey, const char* reason) {
    static std::string lastRefused;
    if (lastRefused != subkey) {
        lastRefused = subkey;
        std::string shown(subkey);
        for (char& character : shown) {
            if (static_cast<unsigned char>(character) < 0x20) character = '?';
        }
        posix_status::Diagnose("registry key " + shown + ": " + reason);
    }
    return posix_status::kInvalidParameter;
}

}  // namespace

RegistryStatus SubkeyLevels(const char* subkey, bool creating, std::vector<std::string>* levels) {
    if (subkey == nullptr) return kRegistrySuccess;
    if (subkey[0] == '\\') return posix_status::kBadPathname;
    if (creating && std::strpbrk(subkey, "\r\n") != nullptr) {
        return RefuseKeyName(subkey, "a key name holds a line break");
    }
    *levels = hive::SplitKeyPath(subkey);
    for (const std::string& level : *levels) {
        if (KeyNameLength(level) > kMaxKeyName) {
            return RefuseKeyName(subkey, "a key name is longer than 256 characters");
        }
    }
    return kRegistrySuccess;
}

}  // namespace platform::posix_registry
