#include "launch/run_report.h"

#include <cstdio>

#include "platform/profile.h"

void WriteRunReport(const char* path, int exitCode) {
    char text[256];
    std::snprintf(text, sizeof text, "%d", exitCode);
    platform::WriteProfileEntry("ADRTP", "ExitCode", text, path);
}
