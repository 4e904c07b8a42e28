#pragma once

// The posix stand-in's resources: the dialog templates and strings of ui/resources.rc,
// turned into C++ tables at build time by resource_table_generator, which knows the
// style names of resource_styles; resource_text copies texts out as Windows does.

#include <cstdint>

// The program's resources as the posix build carries them: generated at build time from
// the same resource script that windres compiles for Windows. Texts are UTF-8.
namespace platform::posix_resources {

struct DialogControl {
    int id;                 // -1 for a static without an id
    const char* className;  // "BUTTON", "EDIT", "STATIC"
    std::uint32_t style;
    int x, y, width, height;  // dialog units
    const char* text;
};

struct DialogTemplate {
    int id;
    std::uint32_t style;
    std::uint32_t extendedStyle;
    int x, y, width, height;  // dialog units
    const char* title;
    const char* fontName;
    int fontPointSize;
    const DialogControl* controls;
    int controlCount;
};

struct StringResource {
    unsigned id;
    const char* text;
};

// nullptr when the resource script has no such template or string.
const DialogTemplate* FindDialogTemplate(int id);
const StringResource* FindStringResource(unsigned id);

}  // namespace platform::posix_resources
