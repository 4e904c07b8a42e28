/*
 * Program entry: records the module handles, initialises COM, runs the Launcher and, when a run
 * report path was given, writes the report before uninitialising COM. If COM fails to initialise,
 * it returns 0 without running anything.
 */
#include "launch/launch_settings.h"
#include "launch/launcher.h"
#include "launch/run_report.h"
#include <string>

#include "platform/com.h"
#include "platform/diagnostics.h"
#include "platform/process_entry.h"
#include "ui/module_handles.h"

int ProgramEntry(platform::ModuleHandle instance, const char* commandLine) {
    // Set before the run, because the consent dialog loads its template and notice through these
    // handles.
    AppInstance = instance;
    ResourceModule = platform::GetProgramModule();
    if (platform::Failed(platform::InitializeCom())) return 0;

    Launcher launcher;
    const int result = launcher.Run(commandLine);
    platform::ReportDone("run ended with exit code " + std::to_string(result));
    // The caller reads 0 as "the program ran", whatever the run's own result.
    if (!LaunchSettings.RunReportPath.empty()) {
        WriteRunReport(LaunchSettings.RunReportPath.c_str(), 0);
    }
    platform::UninitializeCom();
    return result;
}
