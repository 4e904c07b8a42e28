/*
 * A posix build never runs under Wine, so the answer is always false.
 */
#include "tests/support/under_wine.h"

bool RunningUnderWine() { return false; }
