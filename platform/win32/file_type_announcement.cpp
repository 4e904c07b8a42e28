#include "platform/file_type_announcement.h"

namespace platform {

void AnnounceFileType(const DesktopFileType&) {}

}  // namespace platform
