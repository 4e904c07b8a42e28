#include "launch/idle_mode.h"

int IdleMode::Run(const char* /*commandLine*/) { return 1; }
