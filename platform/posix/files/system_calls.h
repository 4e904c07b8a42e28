#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>

namespace platform::posix_files {

// The system calls through which the file layer reaches the disk, replaceable as a set, as
// SQLite's unix backend lets its tests replace its calls: a test puts in calls that fail
// when it chooses, and sees every step that a change takes. Each answers as the system
// call of its name does, errno included.
struct SystemCalls {
    int (*openFile)(const char* path, int flags, mode_t permissions);
    ssize_t (*readFile)(int descriptor, void* buffer, std::size_t size);
    ssize_t (*readFileAt)(int descriptor, void* buffer, std::size_t size, off_t offset);  // pread
    ssize_t (*writeFile)(int descriptor, const void* bytes, std::size_t size);
    int (*syncFile)(int descriptor);
    int (*renameFile)(const char* from, const char* to);
    int (*lockFile)(int descriptor, int operation);  // flock
    int (*makeFolder)(const char* path, mode_t permissions);
    int (*statusOf)(int descriptor, struct stat* status);    // fstat
    int (*statusAt)(const char* path, struct stat* status);  // stat
};

// The calls in use.
const SystemCalls& CurrentSystemCalls();

// The operating system's own.
const SystemCalls& RealSystemCalls();

// Puts calls in place of the current ones, for every thread: a test does so while no
// file call runs, and puts RealSystemCalls() back when it is done.
void ReplaceSystemCalls(const SystemCalls& calls);

}  // namespace platform::posix_files
