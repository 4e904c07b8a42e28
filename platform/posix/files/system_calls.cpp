/*
 * Holds the one process-wide table of system call pointers that the file layer calls through,
 * starting as the real calls and swappable as a whole by tests.
 */
#include "platform/posix/files/system_calls.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace platform::posix_files {
namespace {

// Wrapped so that open, stat and fstat fit the table's fixed pointer types.
int OpenFile(const char* path, int flags, mode_t permissions) {
    return open(path, flags, permissions);
}

int StatusOf(int descriptor, struct stat* status) { return fstat(descriptor, status); }

int StatusAt(const char* path, struct stat* status) { return stat(path, status); }

constexpr SystemCalls realCalls{OpenFile, read,  pread, write,    fsync,
                                rename,   flock, mkdir, StatusOf, StatusAt};

// Constant-initialised, so a file call from a static constructor finds it ready.
SystemCalls currentCalls = realCalls;

}  // namespace

const SystemCalls& CurrentSystemCalls() { return currentCalls; }

const SystemCalls& RealSystemCalls() { return realCalls; }

// A plain copy with no lock, so a swap must not overlap any call made through the table.
void ReplaceSystemCalls(const SystemCalls& calls) { currentCalls = calls; }

}  // namespace platform::posix_files
