/*
 * Runs a copy of the program whose resources lack one dialog template, to see how it behaves when
 * that dialog cannot be made. The program is copied into a temporary folder. Its resources are
 * listed by nested enumeration of types, names and languages into Resource records. The copy's own
 * resources are all dropped, and every listed resource but the chosen dialog is written back. The
 * copy is then started and given a minute to end.
 */
#include "tests/support/program_without_dialog.h"

#include <windows.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/program_runner.h"
#include "tests/support/temporary_folder.h"
#include "tests/tools/dialog_driver/owned_handle.h"
#include "tests/tools/dialog_driver/script_run.h"
#include "tests/tools/dialog_driver/wide_text.h"

namespace {

const LPCSTR kDialogResourceType = MAKEINTRESOURCEA(5);  // RT_DIALOG

// A resource's type or name: a number, or a text kept here.
struct ResourceId {
    WORD number = 0;
    std::string text;

    // An integer id travels in the pointer itself, as MAKEINTRESOURCEA makes it; a text id points
    // at the kept copy, so the pointer is valid only while this object lives.
    LPCSTR get() const { return text.empty() ? MAKEINTRESOURCEA(number) : text.c_str(); }
};

// Copies a text id out of the enumeration's pointer so the list owns it; an integer id keeps only
// its number, e.g. 101 becomes {101, empty text}.
ResourceId KeptId(LPCSTR id) {
    if (IS_INTRESOURCE(id)) return {static_cast<WORD>(reinterpret_cast<ULONG_PTR>(id)), {}};
    return {0, id};
}

struct Resource {
    ResourceId type;
    ResourceId name;
    WORD language;
};

// The three callbacks nest: each type lists its names, each name its languages, and the vector
// travels through the LONG_PTR argument; returning TRUE keeps every enumeration going.
BOOL CALLBACK AddLanguage(HMODULE, LPCSTR type, LPCSTR name, WORD language, LONG_PTR found) {
    reinterpret_cast<std::vector<Resource>*>(found)->push_back(
        {KeptId(type), KeptId(name), language});
    return TRUE;
}

BOOL CALLBACK AddName(HMODULE module, LPCSTR type, LPSTR name, LONG_PTR found) {
    EnumResourceLanguagesA(module, type, name, AddLanguage, found);
    return TRUE;
}

BOOL CALLBACK AddType(HMODULE module, LPSTR type, LONG_PTR found) {
    EnumResourceNamesA(module, type, AddName, found);
    return TRUE;
}

// Writes into the copy every resource of the program but that dialog template. (Wine
// ignores a request to delete one resource, so the copy's resources are replaced whole.)
void CopyResourcesWithoutDialog(const std::string& programPath, const std::string& copyPath,
                                int templateId) {
    const dialog_driver::OwnedModule program(
        LoadLibraryExA(programPath.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    if (program.get() == nullptr) throw std::runtime_error("cannot read " + programPath);
    std::vector<Resource> resources;
    EnumResourceTypesA(program.get(), AddType, reinterpret_cast<LONG_PTR>(&resources));

    // TRUE drops all of the copy's existing resources, so only what the loop writes remains.
    HANDLE update = BeginUpdateResourceA(copyPath.c_str(), TRUE);
    if (update == nullptr) throw std::runtime_error("cannot update " + copyPath);
    bool written = true;
    for (const Resource& resource : resources) {
        // Integer ids compare as pointer values, so type 5 with name templateId matches only that
        // dialog; a text-named resource never matches, since its pointer is a kept string.
        if (resource.type.get() == kDialogResourceType &&
            resource.name.get() == MAKEINTRESOURCEA(templateId)) {
            continue;
        }
        HRSRC found = FindResourceExA(program.get(), resource.type.get(), resource.name.get(),
                                      resource.language);
        HGLOBAL loaded = found != nullptr ? LoadResource(program.get(), found) : nullptr;
        // Once one resource fails, written stays false and the short-circuit skips every later
        // UpdateResourceA.
        written =
            written && loaded != nullptr &&
            UpdateResourceA(update, resource.type.get(), resource.name.get(), resource.language,
                            LockResource(loaded), SizeofResource(program.get(), found));
    }
    // A failed pass discards the pending changes rather than writing a partial set, and still
    // throws.
    if (!EndUpdateResourceA(update, written ? FALSE : TRUE) || !written) {
        throw std::runtime_error("cannot write the resources of " + copyPath);
    }
}

}  // namespace

int RunProgramWithoutDialog(int templateId, const std::vector<std::string>& arguments) {
    TemporaryFolder folder;
    const std::string copy = folder.File("webbook-autorun.exe");
    // TRUE refuses to overwrite a file already at the copy's path.
    if (!CopyFileA(ProgramPath().c_str(), copy.c_str(), TRUE)) {
        throw std::runtime_error("cannot copy the program to " + copy);
    }
    CopyResourcesWithoutDialog(ProgramPath(), copy, templateId);

    const dialog_driver::StartedProgram program = dialog_driver::StartProgram(
        dialog_driver::WideFromAnsi(copy), dialog_driver::WideFromAnsi(CommandLineText(arguments)));
    if (!program.problem.empty()) throw std::runtime_error(program.problem);
    // A dialog that showed after all would keep it running: give up after a minute.
    if (WaitForSingleObject(program.process.get(), 60000) != WAIT_OBJECT_0) {
        // Exit code 1 marks the forced end; the wait after it lets the process finish ending
        // before the error is thrown.
        TerminateProcess(program.process.get(), 1);
        WaitForSingleObject(program.process.get(), INFINITE);
        throw std::runtime_error("the program without its dialog did not end");
    }
    DWORD exitCode = 0;
    GetExitCodeProcess(program.process.get(), &exitCode);
    return static_cast<int>(exitCode);
}
