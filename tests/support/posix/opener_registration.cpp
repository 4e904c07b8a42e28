/*
 * Registers the opener through three environment variables: the program to run, the record path
 * and the watched shortcut. Unregistering clears all three.
 */
#include "tests/support/opener_registration.h"

#include "tests/support/test_environment.h"

void RegisterOpener(const std::string& programPath, const std::string& recordPath,
                    const std::string& watchedShortcut) {
    SetTestVariable("WEBBOOK_OPEN_COMMAND", programPath);
    SetTestVariable("WEBBOOK_TEST_OPEN_RECORD", recordPath);
    SetTestVariable("WEBBOOK_TEST_OPEN_SHORTCUT", watchedShortcut);
}

void UnregisterOpener() {
    ClearTestVariable("WEBBOOK_OPEN_COMMAND");
    ClearTestVariable("WEBBOOK_TEST_OPEN_RECORD");
    ClearTestVariable("WEBBOOK_TEST_OPEN_SHORTCUT");
}

// The recorder sits in the same folder as the test programs.
std::string OpenRecorderPath() { return TestProgramFolder() + "open-recorder"; }
