#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tests/tools/dialog_driver/dialog_driver.h"

namespace dialog_driver {

// The dialog as a person sees it, in the snapshot lines of tests/support/dialog_run.h
// (tests/support/dialog_snapshot_text.h). A three-state box in its third state shows as
// "indeterminate", which no line of the posix build has, so such a comparison fails
// rather than passing by chance.
std::vector<std::string> SnapshotLines(const DialogState& dialog);

// Styles and rectangles, for comparing a dialog with its template by hand: pixels on the
// screen, and dialog units when the base units are known.
std::vector<std::string> LayoutLines(const DialogState& dialog,
                                     const std::optional<DialogBaseUnits>& baseUnits);

}  // namespace dialog_driver
