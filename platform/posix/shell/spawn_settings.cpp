/*
 * Holds the posix_spawn records for one child start; each is destroyed only if its init succeeded,
 * and ready reports whether both exist.
 */
#include "platform/posix/shell/spawn_settings.h"

#include <signal.h>

namespace platform::posix_shell {

SpawnSettings::SpawnSettings(short extraFlags) {
    haveActions_ = posix_spawn_file_actions_init(&actions_) == 0;
    haveAttributes_ = posix_spawnattr_init(&attributes_) == 0;
    ready_ = haveActions_ && haveAttributes_;
    // Without both records, no signal settings or flags are applied.
    if (!ready_) return;
    sigset_t none;
    sigemptyset(&none);
    sigset_t all;
    sigfillset(&all);
    // The child starts with no signal blocked and every signal at its default action, whatever the
    // parent had set.
    posix_spawnattr_setsigmask(&attributes_, &none);
    posix_spawnattr_setsigdefault(&attributes_, &all);
    posix_spawnattr_setflags(&attributes_, static_cast<short>(POSIX_SPAWN_SETSIGMASK |
                                                              POSIX_SPAWN_SETSIGDEF | extraFlags));
}

SpawnSettings::~SpawnSettings() {
    if (haveAttributes_) posix_spawnattr_destroy(&attributes_);
    if (haveActions_) posix_spawn_file_actions_destroy(&actions_);
}

void SpawnSettings::Open(int descriptor, const char* path, int flags) {
    if (ready_) posix_spawn_file_actions_addopen(&actions_, descriptor, path, flags, 0);
}

}  // namespace platform::posix_shell
