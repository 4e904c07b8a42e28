#pragma once

#include <string>

namespace platform {

// Tells the user what was refused and why, where the platform has a place for it: one line
// on stderr on Linux; nothing on Windows, whose program shows no messages.
void ReportRefusal(const std::string& what);

}  // namespace platform
