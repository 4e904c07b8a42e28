/*
 * Defines the two shared module handles, both null until assigned.
 */
#include "ui/module_handles.h"

platform::ModuleHandle AppInstance = nullptr;
platform::ModuleHandle ResourceModule = nullptr;
