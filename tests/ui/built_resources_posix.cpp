/*
 * Reads the dialogs and strings back from the tables generated into the posix build. Each template
 * found is copied field by field into a BuiltDialog, and each string is returned as it is stored.
 * A missing template leaves found false, and a missing string returns false.
 */
#include "platform/posix/resources/resource_tables.h"
#include "tests/ui/built_resources.h"

namespace resources = platform::posix_resources;

BuiltDialog ReadBuiltDialog(int templateId) {
    BuiltDialog dialog;
    const resources::DialogTemplate* source = resources::FindDialogTemplate(templateId);
    // When no template has this id, found stays false and every other field keeps its default.
    if (source == nullptr) return dialog;
    dialog.found = true;
    dialog.style = source->style;
    dialog.extendedStyle = source->extendedStyle;
    dialog.x = source->x;
    dialog.y = source->y;
    dialog.width = source->width;
    dialog.height = source->height;
    dialog.title = source->title;
    dialog.fontPointSize = source->fontPointSize;
    dialog.fontName = source->fontName;
    for (int index = 0; index < source->controlCount; ++index) {
        const resources::DialogControl& control = source->controls[index];
        // The generated control entries have no extended style field, so each BuiltControl gets 0
        // there.
        dialog.controls.push_back(BuiltControl{control.id, control.className, control.style, 0,
                                               control.x, control.y, control.width, control.height,
                                               control.text});
    }
    return dialog;
}

bool ReadBuiltString(unsigned id, std::string* text) {
    const resources::StringResource* resource = resources::FindStringResource(id);
    if (resource == nullptr) return false;
    *text = resource->text;
    return true;
}

platform::ModuleHandle BuiltProgramModule() { return platform::GetProgramModule(); }

platform::ModuleHandle ModuleWithoutResources() {
    static char otherModule;  // any handle but the program's names a module without resources
    return &otherModule;
}
