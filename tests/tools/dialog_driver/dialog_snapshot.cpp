/*
 * Turns a DialogState read from the windows into text lines. SnapshotLines maps each control to
 * the shared SnapshotControl form and leaves the wording to the shared formatter, so its lines
 * compare with those of the posix build; LayoutLines adds styles in hexadecimal, screen pixels
 * and, when base units are known, dialog units.
 */
#include "tests/tools/dialog_driver/dialog_snapshot.h"

#include <cstdio>

#include "tests/support/dialog_snapshot_text.h"

namespace dialog_driver {
namespace {

// A control with no check state maps to NotCheckable, which the snapshot lines show as "-".
SnapshotCheck CheckShown(CheckState check) {
    switch (check) {
        case CheckState::Checked:
            return SnapshotCheck::Checked;
        case CheckState::Unchecked:
            return SnapshotCheck::Unchecked;
        case CheckState::Indeterminate:
            return SnapshotCheck::Indeterminate;
        case CheckState::NotACheckButton:
            break;
    }
    return SnapshotCheck::NotCheckable;
}

// Eight zero-padded hex digits, 255 giving 0x000000FF; the 11 characters with the null fit the
// buffer.
std::string Hexadecimal(DWORD value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(value));
    return text;
}

// Edges, not sizes: left,top-right,bottom.
std::string ScreenPixels(const RECT& rectangle) {
    return "screen " + std::to_string(rectangle.left) + "," + std::to_string(rectangle.top) + "-" +
           std::to_string(rectangle.right) + "," + std::to_string(rectangle.bottom);
}

std::string DialogUnits(const RECT& pixels, const std::optional<DialogBaseUnits>& baseUnits) {
    // Without base units no conversion is tried.
    if (!baseUnits) return "units unknown";
    const DialogUnitRectangle units = ToDialogUnits(pixels, *baseUnits);
    return "units " + std::to_string(units.x) + "," + std::to_string(units.y) + " " +
           std::to_string(units.width) + "x" + std::to_string(units.height);
}

}  // namespace

std::vector<std::string> SnapshotLines(const DialogState& dialog) {
    std::vector<SnapshotControl> shown;
    shown.reserve(dialog.controls.size());
    for (const ControlState& control : dialog.controls) {
        shown.push_back({control.id, control.className, control.enabled, CheckShown(control.check),
                         control.text});
    }
    // The :: prefix calls the global formatter instead of recursing into this overload.
    return ::SnapshotLines(dialog.title, shown);
}

std::vector<std::string> LayoutLines(const DialogState& dialog,
                                     const std::optional<DialogBaseUnits>& baseUnits) {
    std::vector<std::string> lines{"dialog " + SnapshotQuoted(dialog.title) + " style " +
                                   Hexadecimal(dialog.style) + " " +
                                   ScreenPixels(dialog.screenRectangle) + " client " +
                                   DialogUnits(dialog.clientRectangle, baseUnits)};
    for (const ControlState& control : dialog.controls) {
        lines.push_back(std::to_string(control.id) + " " + control.className + " style " +
                        Hexadecimal(control.style) + " " + ScreenPixels(control.screenRectangle) +
                        " " + DialogUnits(control.clientRectangle, baseUnits));
    }
    return lines;
}

}  // namespace dialog_driver
