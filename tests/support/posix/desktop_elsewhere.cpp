/*
 * Points WEBBOOK_DESKTOP_DIR at folder while the object lives, and clears it on destruction.
 */
#include "tests/support/desktop_elsewhere.h"

#include "tests/support/test_environment.h"

DesktopElsewhere::DesktopElsewhere(const std::filesystem::path& folder) {
    SetTestVariable("WEBBOOK_DESKTOP_DIR", folder.string());
}

DesktopElsewhere::~DesktopElsewhere() { ClearTestVariable("WEBBOOK_DESKTOP_DIR"); }
