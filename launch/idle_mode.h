#pragma once

class IdleMode {
public:
    int Run(const char* commandLine);  // does nothing and succeeds
};
