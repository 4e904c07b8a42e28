#include "platform/diagnostics.h"

#include <cstdio>

namespace platform {

void ReportRefusal(const std::string& what) {
    std::fprintf(stderr, "webbook-autorun: %s\n", what.c_str());
}

}  // namespace platform
