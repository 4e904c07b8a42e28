#pragma once

#include <cstdint>

// Opens the file with the application the platform associates with it (the verb "open"),
// in a window the reader sees, and does not wait for it. Returns 1 when the platform
// started the opening (or, from an elevated process, the reader's desktop shell took it),
// 0 otherwise or when the path is empty.
int OpenBook(const char* path);

// The platform calls that OpenBook decides between, replaceable for a test.
struct BookOpeningCalls {
    bool (*isProcessElevated)();
    bool (*openWithDesktopShell)(const char* file);
    std::intptr_t (*executeWithShell)(const char* verb, const char* file, int showCommand);
};

// OpenBook through the given calls. An elevated process hands the file to the reader's
// desktop shell, so that the book never opens in a browser with administrator rights or
// another account's profile; where that shell is missing or refuses, it opens the file
// itself, as an unelevated one always does.
int OpenBookWith(const char* path, const BookOpeningCalls& calls);
