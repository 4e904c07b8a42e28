#pragma once

#include "tests/ui/expected_control.h"

// The consent dialog's template, control by control in creation order, as the program's
// resources must hold it. The privacy line's wording is checked on its own.

inline constexpr ExpectedControl kConsentControls[] = {
    {-1, "STATIC", 0x50020001, 50, 5, 200, 20, nullptr},
    {1000, "EDIT", 0x50A30804, 10, 30, 280, 170, ""},
    {-1, "STATIC", 0x50020000, 10, 210, 280, 20,
     "Acceptez-vous que votre Identifiant de lecteur ANONYME soit généré (s'il ne l'a pas "
     "déjà été), et communiqué à Lirado à l'aide des mécanismes de suivi de ce livre Web ?"},
    {1001, "BUTTON", 0x50032409, 49, 235, 200, 10, "&Oui, je l'accepte."},
    {1002, "BUTTON", 0x50002409, 49, 250, 200, 20,
     "&Non, je ne veux pas que Lirado connaisse mon Identifiant de lecteur lorsque "
     "j'utiliserai ce livre Web."},
    {1, "BUTTON", 0x50030001, 120, 280, 60, 15, "&Continuer"},
};
