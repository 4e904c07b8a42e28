#include "setup/open_book.h"

#include "common/fixed_text.h"
#include "platform/shell_execute.h"

int OpenBook(const char* path) {
    if (path == nullptr || *path == '\0') return 0;
    FixedText<260> file;
    if (!file.Assign(path)) return 0;
    // Shown, not hidden: the reader asked to see the book.
    const std::intptr_t answer =
        platform::ExecuteWithShell("open", file.c_str(), platform::kShowNormal);
    return answer > platform::kShellExecuteErrorLimit ? 1 : 0;
}
