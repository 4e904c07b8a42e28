#pragma once

#include "common/fixed_text.h"

struct LaunchSettingsRecord {
    FixedText<1024> Mode;                 // decimal text; empty when not given
    FixedText<1024> ParametersFilePath;   // empty: no parameters file
    FixedText<1024> RunReportPath;        // empty: no run report
    FixedText<1024> LogFilePath;          // empty: no run log file
    bool ParametersLookLikeUtf8 = false;  // a value of [parameters] looked like UTF-8
};

extern LaunchSettingsRecord LaunchSettings;
