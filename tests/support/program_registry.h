#pragma once

#include <string>

// The program's own fixed keys, empty at the start of a test and gone at its end: a
// fresh hive folder on posix, with a data folder (XDG_DATA_HOME) of its own for the
// desktop's file types; on Windows the user data key tree, the book file type keys (the
// user's and the machine's) and the reader component's registration, deleted before and
// after (so only ever run this in a test prefix, never against a reader's registry).
class ProgramRegistry {
public:
    ProgramRegistry();
    ~ProgramRegistry();
    ProgramRegistry(const ProgramRegistry&) = delete;
    ProgramRegistry& operator=(const ProgramRegistry&) = delete;

private:
    std::string folder_;  // posix only
};
