#pragma once

#include "tests/ui/expected_control.h"

// The end-of-extraction dialog's template, control by control in creation order, which is
// also its tab order.
inline constexpr ExpectedControl kEndOfExtractionControls[] = {
    {1003, "BUTTON", 0x50000007, 10, 10, 230, 55, "Raccourci"},
    {1004, "BUTTON", 0x50030003, 25, 25, 200, 13, "&Créer un raccourci sur mon bureau."},
    {1006, "STATIC", 0x50020000, 45, 45, 70, 12, "&Nom du raccourci : "},
    {1005, "EDIT", 0x50810080, 120, 45, 105, 12, ""},
    {1008, "BUTTON", 0x50000007, 10, 83, 230, 35, "Navigateur"},
    {1007, "BUTTON", 0x50030003, 25, 97, 200, 13, "&Ouvrir le livre maintenant."},
    {1, "BUTTON", 0x50030001, 95, 130, 60, 14, "&Terminer"},
};
