#include "platform/diagnostics.h"

namespace platform {

void ReportRefusal(const std::string&) {}

}  // namespace platform
