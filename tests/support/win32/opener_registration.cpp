#include "tests/support/opener_registration.h"

#include <windows.h>

#include <stdexcept>

#include "tests/support/recording_opener.h"
#include "tests/support/test_environment.h"

namespace {

constexpr char kRecordedClass[] = "WebbookTest.RecordedBook";
// The key must begin with kRecordedClass, since the extension's default value points there.
constexpr char kOpenCommandKey[] = "WebbookTest.RecordedBook\\shell\\open\\command";

// Creates the key if needed and sets its unnamed default value as REG_SZ; the size includes the
// NUL.
void SetDefaultValue(const char* keyPath, const std::string& text) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CLASSES_ROOT, keyPath, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS) {
        throw std::runtime_error(std::string("cannot create HKEY_CLASSES_ROOT\\") + keyPath);
    }
    const LSTATUS status =
        RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                       static_cast<DWORD>(text.size() + 1));
    RegCloseKey(key);
    if (status != ERROR_SUCCESS) throw std::runtime_error(std::string("cannot set ") + keyPath);
}

}  // namespace

void RegisterOpener(const std::string& programPath, const std::string& recordPath,
                    const std::string& watchedShortcut) {
    // The extension's default value names the class that holds the open command.
    SetDefaultValue(RecordingOpener::kRecordedExtension, kRecordedClass);
    // For example: "C:\t\open-recorder.exe" --record "C:\f\opened.txt" "%1". The shell puts the
    // opened file's path in place of %1.
    std::string command = "\"" + programPath + "\" --record \"" + recordPath + "\"";
    if (!watchedShortcut.empty()) command += " --shortcut \"" + watchedShortcut + "\"";
    SetDefaultValue(kOpenCommandKey, command + " \"%1\"");
}

void UnregisterOpener() {
    // Return codes are ignored.
    RegDeleteTreeA(HKEY_CLASSES_ROOT, RecordingOpener::kRecordedExtension);
    RegDeleteTreeA(HKEY_CLASSES_ROOT, kRecordedClass);
}

// The recorder built beside the test program.
std::string OpenRecorderPath() { return TestProgramFolder() + "open-recorder.exe"; }
