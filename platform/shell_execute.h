#pragma once

#include <cstdint>

namespace platform {

inline constexpr int kShowNormal = 1;  // SW_SHOWNORMAL

// Above this, an answer of ExecuteWithShell means the action was started.
inline constexpr std::intptr_t kShellExecuteErrorLimit = 32;
// The answer when no application is associated with the file for the verb.
inline constexpr std::intptr_t kNoAssociation = 31;  // SE_ERR_NOASSOC

// Hands the file to the application that the platform associates with it for the verb,
// with no owner window, no parameters and no working directory (ShellExecuteA), and does
// not wait for it. Returns the platform's answer: greater than kShellExecuteErrorLimit
// when the application was started, an error code otherwise. The posix stand-in knows
// the verb "open" only: it starts WEBBOOK_OPEN_COMMAND (default xdg-open) with the file
// as its one argument.
std::intptr_t ExecuteWithShell(const char* verb, const char* file, int showCommand);

}  // namespace platform
