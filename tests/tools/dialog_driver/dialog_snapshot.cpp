#include "tests/tools/dialog_driver/dialog_snapshot.h"

#include <cstdio>

namespace dialog_driver {
namespace {

const char* CheckWord(CheckState check) {
    switch (check) {
        case CheckState::Checked:
            return "checked";
        case CheckState::Unchecked:
            return "unchecked";
        case CheckState::Indeterminate:
            return "indeterminate";
        case CheckState::NotACheckButton:
            break;
    }
    return "-";
}

std::string Hexadecimal(DWORD value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(value));
    return text;
}

std::string ScreenPixels(const RECT& rectangle) {
    return "screen " + std::to_string(rectangle.left) + "," + std::to_string(rectangle.top) +
           "-" + std::to_string(rectangle.right) + "," + std::to_string(rectangle.bottom);
}

std::string DialogUnits(const RECT& pixels, const std::optional<DialogBaseUnits>& baseUnits) {
    if (!baseUnits) return "units unknown";
    const DialogUnitRectangle units = ToDialogUnits(pixels, *baseUnits);
    return "units " + std::to_string(units.x) + "," + std::to_string(units.y) + " " +
           std::to_string(units.width) + "x" + std::to_string(units.height);
}

}  // namespace

std::string QuotedText(const std::string& text) {
    std::string quoted = "\"";
    for (char character : text) {
        switch (character) {
            case '\\':
                quoted += "\\\\";
                break;
            case '"':
                quoted += "\\\"";
                break;
            case '\r':
                quoted += "\\r";
                break;
            case '\n':
                quoted += "\\n";
                break;
            default:
                quoted += character;
        }
    }
    return quoted + "\"";
}

std::vector<std::string> SnapshotLines(const DialogState& dialog) {
    std::vector<std::string> lines{"dialog " + QuotedText(dialog.title)};
    for (const ControlState& control : dialog.controls) {
        lines.push_back(std::to_string(control.id) + " " + control.className + " " +
                        (control.enabled ? "enabled " : "disabled ") + CheckWord(control.check) +
                        " " + QuotedText(control.text));
    }
    return lines;
}

std::vector<std::string> LayoutLines(const DialogState& dialog,
                                     const std::optional<DialogBaseUnits>& baseUnits) {
    std::vector<std::string> lines{"dialog " + QuotedText(dialog.title) + " style " +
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
