#pragma once

// Says in the run's account every option and parameters-file key the run was given, with
// its value, and names each one that no part of the program read: a misspelt key, or the
// stray option that an unquoted value holding "-" or "/" leaves behind. Then whether the
// parameters file was read. Said once a mode has read its settings.
void ReportSettingsRead(const char* commandLine, const char* parametersFile);
