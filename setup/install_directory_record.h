#pragma once

// Records SetupSettings.InstallDirectory as the book's "Install Directory", in the book key
// that a consent run for the same book created; without that key nothing is recorded and
// no key is made, nor for a directory out of reach (SetupSettings.InstallDirectoryOutOfReach).
// Always returns 1.
int RecordInstallDirectory();
