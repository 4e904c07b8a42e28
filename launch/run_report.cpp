#include "launch/run_report.h"

#include <charconv>
#include <string>

#include "platform/profile.h"
#include "platform/diagnostics.h"
#include "platform/file_name_rules.h"

void WriteRunReport(const char* path, int exitCode) {
    if (platform::RefusedAsFileName("run report", path)) return;
    // Decimal with a leading minus when negative, as "%d" writes it, without the printf engine.
    char text[16];
    *std::to_chars(text, text + sizeof text - 1, exitCode).ptr = '\0';
    if (platform::WriteProfileEntry("ADRTP", "ExitCode", text, path)) {
        platform::ReportDone("run report " + std::string(path) + " written: ExitCode=" + text);
    } else {
        platform::ReportRefusal("run report " + std::string(path) + " not written");
    }
}
