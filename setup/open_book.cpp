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
    // An elevated run says which way the book was opened: through the reader's own desktop
    // shell, or, when none answered in time, by this program, whose token it then carries.
    if (calls.isProcessElevated()) {
        if (calls.openWithDesktopShell(file.c_str())) {
            platform::ReportDone("book " + std::string(path) +
                                 " opened through the reader's desktop shell");
            return 1;
        }
        platform::ReportSkipped(
            "opening the book through the reader's desktop shell: none "
            "answered, so this elevated program opens it itself");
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
