#pragma once

// Receives one (section, key, value) of the parameters file; returns non-zero to continue.
using ParameterHandler = int (*)(const char* section, const char* key, const char* value);

// Walks every section and key of the file in file order and hands each value to the
// handler. Returns 1 when the whole file was walked (a missing file has nothing to walk),
// 0 when the handler stopped the reading or a value read as the not-found sentinel.
int ReadParametersFile(const char* path, ParameterHandler handler);

class ParametersFileReader {
public:
    int ReadAll(const char* path, ParameterHandler handler);
    int ReadValue(const char* path, const char* section, const char* key, ParameterHandler handler);
    const char* NextName(const char* position, char* name);
};
