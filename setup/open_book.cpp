#include "setup/open_book.h"

#include <string>

#include "common/fixed_text.h"
#include "platform/desktop_shell.h"
#include "platform/diagnostics.h"
#include "platform/shell_execute.h"

int OpenBookWith(const char* path, const BookOpeningCalls& calls) {
    if (path == nullptr || *path == '\0') return 0;
    FixedText<260> file;
    if (!file.Assign(path)) return 0;
    // An elevated run says which way the book was opened: through the reader's own desktop
    // shell, or, when none answered in time, by this program, whose token it then carries.
    if (calls.isProcessElevated()) {
        if (calls.openWithDesktopShell(file.c_str())) {
            platform::ReportRefusal(std::string("book ") + file.c_str() +
                                    " opened through the desktop shell");
            return 1;
        }
        platform::ReportRefusal(std::string("book ") + file.c_str() +
                                " opened by this elevated program: no desktop shell answered");
    }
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
