/*
 * Counts COM initialisations per thread: the first on a thread returns kOk, each later one
 * S_FALSE.
 */
#include "platform/com.h"

namespace platform {
namespace {

constexpr HResult kOk = 0;
constexpr HResult kAlreadyInitialized = 1;  // S_FALSE

thread_local int initializationCount = 0;

}  // namespace

HResult InitializeCom() { return initializationCount++ == 0 ? kOk : kAlreadyInitialized; }

void UninitializeCom() {
    // An unmatched uninitialise call leaves the count at zero instead of going negative.
    if (initializationCount > 0) --initializationCount;
}

}  // namespace platform
