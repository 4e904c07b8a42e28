#pragma once

// The option "silent", on the command line or in the parameters file, of both modes: 1 runs
// the mode with nobody at the screen, as a silent install does (NSIS /S, msiexec /qn), so
// no dialog is shown; any other value runs it as usual. A later value replaces an earlier.
// True when name is the option's, which then sets *silent.
bool AssignSilentOption(const char* name, const char* value, bool* silent);

// Says, through the run's account, that the mode ran without its dialog and what it did
// in the dialog's place.
void ReportSilentRun(const char* instead);
