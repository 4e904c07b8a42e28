/*
 * Initializes COM for the calling thread, and pairs with UninitializeCom.
 */
#include "platform/com.h"

#include <objbase.h>

namespace platform {

HResult InitializeCom() { return CoInitialize(nullptr); }

void UninitializeCom() { CoUninitialize(); }

}  // namespace platform
