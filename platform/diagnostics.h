#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The run's account: one line for each thing the run did, passed over or could not do,
// with what it concerned and why. Each line goes where the platform looks: the debug
// output on Windows, stderr on Linux (the refusals only, as a Linux program speaks), and
// on both, once a run log is started, that file. Writing the account never changes what
// the run does.

// What was refused or could not be done, and why.
void ReportRefusal(const std::string& what);
// What was done, with the name or value it concerned.
void ReportDone(const std::string& what);
// What was not done because nothing asked for it, or what was asked for no part takes.
void ReportSkipped(const std::string& what);

// The mode the run is in, as given ("2"), shown at the start of every line from now on.
void SetRunMode(const char* mode);

// Appends every line of the account to the file at path, in UTF-8, those said before
// included. A file that cannot be written is passed over: the run goes on without it.
void StartRunLog(const char* path);

// The system's own words for an error code, a system error or a COM status.
std::string SystemErrorText(std::int32_t code);

}  // namespace platform
