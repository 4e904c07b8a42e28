#include "tests/support/test_environment.h"

#include <windows.h>

#include <stdlib.h>

std::string TestProgramFolder() {
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    const std::string file(path, length);
    return file.substr(0, file.find_last_of('\\') + 1);
}

std::string SharedLibraryFileName(const std::string& baseName) { return baseName + ".dll"; }

// Through the runtime, so that its getenv sees the change as well as the process block.
void SetTestVariable(const std::string& name, const std::string& value) {
    _putenv_s(name.c_str(), value.c_str());
}

void ClearTestVariable(const std::string& name) { _putenv_s(name.c_str(), ""); }

std::string AnsiCodePageName() { return "windows-" + std::to_string(GetACP()); }
