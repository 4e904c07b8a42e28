#pragma once

#include <cstdint>

namespace platform {

// A COM status code (HRESULT): negative means failure.
using HResult = std::int32_t;

inline bool Failed(HResult result) { return result < 0; }

// Initialises COM for this thread in the single-threaded apartment.
HResult InitializeCom();
void UninitializeCom();

}  // namespace platform
