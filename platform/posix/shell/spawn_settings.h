#pragma once

#include <spawn.h>

namespace platform::posix_shell {

// How the stand-in starts another program: every signal as a new program has it, the
// given standard files, and the records that posix_spawn reads, released on every path.
class SpawnSettings {
public:
    // extraFlags: POSIX_SPAWN_SETSID for a session of its own, POSIX_SPAWN_SETPGROUP for a
    // process group of its own (its id the program's), else 0.
    explicit SpawnSettings(short extraFlags);
    ~SpawnSettings();
    SpawnSettings(const SpawnSettings&) = delete;
    SpawnSettings& operator=(const SpawnSettings&) = delete;

    // False when the records could not be made; nothing should be started then.
    bool ready() const { return ready_; }
    // The program's descriptor opened on path with these flags.
    void Open(int descriptor, const char* path, int flags);

    const posix_spawn_file_actions_t* actions() const { return &actions_; }
    const posix_spawnattr_t* attributes() const { return &attributes_; }

private:
    posix_spawn_file_actions_t actions_;
    posix_spawnattr_t attributes_;
    bool haveActions_ = false;
    bool haveAttributes_ = false;
    bool ready_ = false;
};

}  // namespace platform::posix_shell
