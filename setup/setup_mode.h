#pragma once

class SetupMode {
public:
    SetupMode();  // resets SetupSettings

    // Completes the book's installation: records the install directory, writes the reader
    // script, the open shortcut, the book file type and the import marker, then shows the
    // end-of-extraction dialog. Always returns 1.
    int Run(const char* commandLine);
};
