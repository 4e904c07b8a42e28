#include "platform/class_registration.h"

namespace platform {

// The stand-in's registry has one view, seen by programs of every bitness.
int OtherBitnessRegistration(const Guid&) { return 0; }

}  // namespace platform
