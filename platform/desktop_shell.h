#pragma once

namespace platform {

// Whether this process runs with an elevated token (administrator rights that the
// reader's own desktop does not have), as when an elevated self-extractor starts it. The
// posix stand-in has no such split between a process and its desktop: never.
bool IsProcessElevated();

// Asks the reader's desktop shell (the shell window of the desktop) to open the file with
// its "open" verb, shown normally, so that the application starts as the desktop's user
// and not with this process's token. A shell slow to answer is asked again for a few
// seconds; the opening itself is not waited for. Returns false when no desktop shell
// answered within that time or it refused the request; the shell does not say whether the opening
// itself succeeded. The posix stand-in has no desktop shell: false.
bool OpenWithDesktopShell(const char* file);

}  // namespace platform
