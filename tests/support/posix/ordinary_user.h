#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

// Runs of the program as an ordinary user: when the tests run as root (as in CI), as
// nobody through setpriv, with no group but nogroup; otherwise as the test's own user.
struct OrdinaryUser {
    // Whether the tests run as root, so that files of another user can be made.
    static bool TestsRunAsRoot();
    static uid_t Id();
    static gid_t GroupId();

    // Gives the file or folder, and everything in the folder, to the ordinary user.
    static void Own(const std::filesystem::path& folder);

    // Starts the program as the ordinary user (see StartProgramProcess).
    static pid_t Start(const std::vector<std::string>& arguments,
                       const std::vector<std::string>& variables, const std::string& errorsPath);
};
