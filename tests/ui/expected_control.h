#pragma once

#include <cstdint>

// One control of a dialog template, as the program's resources must hold it.
struct ExpectedControl {
    int id;
    const char* className;
    std::uint32_t style;
    int x, y, width, height;
    const char* text;  // nullptr: a text checked on its own
};
