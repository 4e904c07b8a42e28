#include "platform/module.h"

namespace platform {
namespace {

// The posix build has one module, the program itself; any distinct address names it.
char programModule;

}  // namespace

ModuleHandle GetProgramModule() { return &programModule; }

}  // namespace platform
