#include "platform/file_type_announcement.h"

namespace platform {

// Announcing a file type does nothing here.
void AnnounceFileType(const DesktopFileType&) {}

bool WithdrawFileType(const DesktopFileType&, std::string* account) {
    // Withdrawing a type always succeeds and leaves the account empty.
    account->clear();
    return true;
}

}  // namespace platform
