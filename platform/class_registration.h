#pragma once

#include "platform/com_objects.h"

namespace platform {

// For a class this program finds no in-process registration of: the bitness (32 or 64) of
// the programs that do find one, in the other registry view; 0 when none does, or where
// the platform keeps one view only.
int OtherBitnessRegistration(const Guid& classId);

}  // namespace platform
