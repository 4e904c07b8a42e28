#pragma once

// The hive model and its text form together, for code written before they were apart;
// new code includes hive_model.h or regedit_format.h.

#include "platform/posix/registry/hive_model.h"
#include "platform/posix/registry/regedit_format.h"
