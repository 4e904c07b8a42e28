#include "setup/open_book.h"

#include "common/fixed_text.h"
#include "platform/desktop_shell.h"
#include "platform/shell_execute.h"

int OpenBookWith(const char* path, const BookOpeningCalls& calls) {
    if (path == nullptr || *path == '\0') return 0;
    FixedText<260> file;
    if (!file.Assign(path)) return 0;
    if (calls.isProcessElevated() && calls.openWithDesktopShell(file.c_str())) return 1;
    // Shown, not hidden: the reader asked to see the book.
    const std::intptr_t answer =
        calls.executeWithShell("open", file.c_str(), platform::kShowNormal);
    return answer > platform::kShellExecuteErrorLimit ? 1 : 0;
}

int OpenBook(const char* path) {
    static constexpr BookOpeningCalls kPlatformCalls{
        platform::IsProcessElevated, platform::OpenWithDesktopShell, platform::ExecuteWithShell};
    return OpenBookWith(path, kPlatformCalls);
}
