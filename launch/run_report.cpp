#include "launch/run_report.h"

#include <charconv>

#include "platform/profile.h"
#include "platform/reserved_device_path.h"

void WriteRunReport(const char* path, int exitCode) {
    if (platform::RefusedAsDevice("run report", path)) return;
    // Decimal with a leading minus when negative, as "%d" writes it, without the printf engine.
    char text[16];
    *std::to_chars(text, text + sizeof text - 1, exitCode).ptr = '\0';
    platform::WriteProfileEntry("ADRTP", "ExitCode", text, path);
}
