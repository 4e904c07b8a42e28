#pragma once

class Launcher {
public:
    Launcher();  // resets LaunchSettings

    // Reads the launcher options and the parameters file, then runs the chosen mode.
    // Returns the process exit code: the mode's result, 1 when no mode was asked for or
    // the settings could not be read, 0 for a mode number other than 1 to 4.
    int Run(const char* commandLine);
};

int LaunchOptionHandler(const char* name, const char* value);
int LaunchParameterHandler(const char* section, const char* key, const char* value);

// The mode number of a decimal text: leading whitespace, an optional sign, then digits
// up to the first non-digit; no digits give 0. Values beyond 32 bits saturate, so a
// huge number never wraps onto a valid mode.
int ModeNumber(const char* text);
