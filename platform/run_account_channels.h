#pragma once

// Where each backend writes the run's account (diagnostics.h): the one place its platform
// looks, and the run log's file.

#include <string>

namespace platform::run_account {

enum class LineKind { Done, Skipped, Refused };

// The line as the platform's own channel takes it: what was said, without time or mode.
void WriteToPlatformChannel(LineKind kind, const std::string& what, const std::string& line);

// Opens the run log to append to; false, with the reason in words, when it cannot be.
bool OpenRunLogFile(const char* path, std::string* reason);
// Appends one whole line, end included, in one write. False when it could not be written.
bool AppendToRunLogFile(const std::string& line);
void CloseRunLogFile();

}  // namespace platform::run_account
