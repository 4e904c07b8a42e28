#include "tests/support/opener_registration.h"

#include "tests/support/test_environment.h"

void RegisterOpener(const std::string& programPath) {
    SetTestVariable("WEBBOOK_OPEN_COMMAND", programPath);
}

void UnregisterOpener() { ClearTestVariable("WEBBOOK_OPEN_COMMAND"); }

std::string OpenRecorderPath() { return TestProgramFolder() + "open-recorder"; }
