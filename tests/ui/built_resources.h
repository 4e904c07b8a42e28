#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/module.h"

// The resources as the build made them, read back the same way on both platforms: on
// posix from the tables generated from ui/resources.rc, on Windows from the program file
// that windres and the linker made, in the French language. Texts in UTF-8.

struct BuiltControl {
    int id;
    std::string className;  // "#n" for a class given by its atom
    std::uint32_t style;
    std::uint32_t extendedStyle;
    int x, y, width, height;
    std::string text;
};

struct BuiltDialog {
    bool found = false;
    bool extendedTemplate = false;  // a DIALOGEX template rather than a DIALOG one
    std::uint32_t style = 0;
    std::uint32_t extendedStyle = 0;
    int x = 0, y = 0, width = 0, height = 0;
    std::string menu;         // empty for none
    std::string windowClass;  // empty for the dialog manager's own
    std::string title;
    int fontPointSize = 0;
    std::string fontName;
    std::vector<BuiltControl> controls;
};

BuiltDialog ReadBuiltDialog(int templateId);

// The string as stored, before any conversion to the ANSI code page; false when the
// program has no such string in French.
bool ReadBuiltString(unsigned id, std::string* text);

// The module that holds the program's resources, for the platform's own loading calls.
platform::ModuleHandle BuiltProgramModule();

// A module of the build with no resources at all, where every string lookup fails.
platform::ModuleHandle ModuleWithoutResources();
