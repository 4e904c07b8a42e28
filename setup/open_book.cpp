#include "setup/open_book.h"

#include <string>

#include "common/fixed_text.h"
#include "platform/diagnostics.h"
#include "platform/desktop_shell.h"
#include "platform/shell_execute.h"

int OpenBookWith(const char* path, const BookOpeningCalls& calls) {
    if (path == nullptr || *path == '\0') {
        platform::ReportSkipped("opening the book: no targetfilepath in the install folder");
        return 0;
    }
    FixedText<260> file;
    if (!file.Assign(path)) return 0;
    if (calls.isProcessElevated() && calls.openWithDesktopShell(file.c_str())) {
        platform::ReportDone("book " + std::string(path) + " opened through the reader's desktop");
        return 1;
    }
    // Shown, not hidden: the reader asked to see the book.
    const std::intptr_t answer =
        calls.executeWithShell("open", file.c_str(), platform::kShowNormal);
    if (answer > platform::kShellExecuteErrorLimit) {
        platform::ReportDone("book " + std::string(path) + " opened");
        return 1;
    }
    // SE_ERR_NOASSOC shares its number with another system error.
    constexpr std::intptr_t kNoAssociation = 31;
    platform::ReportRefusal("book " + std::string(path) + " not opened: " +
                            (answer == kNoAssociation
                                 ? std::string("no application is associated with its type")
                                 : platform::SystemErrorText(static_cast<std::int32_t>(answer))));
    return 0;
}

int OpenBook(const char* path) {
    static constexpr BookOpeningCalls kPlatformCalls{
        platform::IsProcessElevated, platform::OpenWithDesktopShell, platform::ExecuteWithShell};
    return OpenBookWith(path, kPlatformCalls);
}
