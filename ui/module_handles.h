#pragma once

#include "platform/module.h"

// Set once at entry. Dialog templates load through AppInstance and strings through
// ResourceModule; for the running program file both hold the same handle.
extern platform::ModuleHandle AppInstance;
extern platform::ModuleHandle ResourceModule;
