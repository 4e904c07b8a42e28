#include "platform/diagnostics.h"

#include "platform/posix/status/system_status.h"

namespace platform {

void ReportRefusal(const std::string& what) { posix_status::Diagnose(what); }

}  // namespace platform
