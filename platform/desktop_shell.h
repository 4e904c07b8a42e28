#pragma once

namespace platform {

// Whether this process runs with an elevated token (administrator rights that the
// reader's own desktop does not have), as when an elevated self-extractor starts it. The
// posix stand-in has no such split between a process and its desktop: never.
bool IsProcessElevated();

// Asks the reader's desktop shell (the shell window of the desktop) to open the file with
// its "open" verb, shown normally, so that the application starts as the desktop's user
// and not with this process's token. Does not wait for it. Returns false when there is no
// desktop shell or it refused the request; the shell does not say whether the opening
// itself succeeded. The posix stand-in has no desktop shell: false.
bool OpenWithDesktopShell(const char* file);

}  // namespace platform
