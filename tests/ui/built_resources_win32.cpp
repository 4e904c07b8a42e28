/*
 * Reads the program's French dialog templates and string blocks from its file, which is loaded
 * once as data for the whole run. FrenchResource finds and locks one resource. TemplateReader then
 * walks its bytes field by field in the DLGTEMPLATE layout, turning any read past the end into
 * zeros and a flag that ReadBuiltDialog and ReadBuiltString check once they finish. Texts are
 * converted from UTF-16 to UTF-8 by Utf8.
 */
#include <windows.h>

#include "tests/support/program_runner.h"
#include "tests/support/test_environment.h"
#include "tests/tools/dialog_driver/owned_handle.h"
#include "tests/ui/built_resources.h"

namespace {

const WORD kFrench = MAKELANGID(LANG_FRENCH, SUBLANG_FRENCH);

// The built program, loaded for its resources only, for the whole test run.
HMODULE ProgramModule() {
    // The function-local static loads the file on first use and keeps it until the process exits.
    // LOAD_LIBRARY_AS_DATAFILE maps the file without running any of its code.
    static const dialog_driver::OwnedModule program(
        LoadLibraryExA(ProgramPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    return program.get();
}

std::string Utf8(const wchar_t* text, int length) {
    // An empty text returns at once, so the conversion calls are never given a zero length.
    if (length == 0) return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, utf8.data(), size, nullptr, nullptr);
    return utf8;
}

// The bytes of one French resource; empty when there is none.
std::pair<const BYTE*, DWORD> FrenchResource(LPCWSTR type, WORD name) {
    HRSRC found = FindResourceExW(ProgramModule(), type, MAKEINTRESOURCEW(name), kFrench);
    if (found == nullptr) return {nullptr, 0};
    HGLOBAL loaded = LoadResource(ProgramModule(), found);
    if (loaded == nullptr) return {nullptr, 0};
    // The pointer points into the mapped file, which ProgramModule keeps loaded, so it stays
    // usable for the whole run.
    return {static_cast<const BYTE*>(LockResource(loaded)), SizeofResource(ProgramModule(), found)};
}

// Reads a DLGTEMPLATE as the dialog manager does; past its end it reads zeros and says so.
class TemplateReader {
public:
    TemplateReader(const BYTE* start, DWORD size) : start_(start), size_(size) {}

    bool Overran() const { return overran_; }

    WORD Word() {
        WORD value = 0;
        Take(&value, sizeof value);
        return value;
    }
    DWORD Dword() {
        DWORD value = 0;
        Take(&value, sizeof value);
        return value;
    }
    // Reinterprets the word as signed, so 0xFFFF reads as -1. This is how a static control's id
    // comes out as -1.
    int Short() { return static_cast<SHORT>(Word()); }

    // A NUL-terminated UTF-16 text.
    std::string Text() {
        std::wstring text;
        // The loop stops at the terminating NUL or at an overrun, where Word also returns 0.
        for (WORD character = Word(); character != 0 && !overran_; character = Word()) {
            text += static_cast<wchar_t>(character);
        }
        return Utf8(text.c_str(), static_cast<int>(text.size()));
    }

    // A name, or an ordinal after 0xFFFF (given as "#n"); 0 alone for none.
    std::string NameOrOrdinal() {
        const WORD first = Word();
        if (first == 0) return {};
        // 0xFFFF is followed by a 16-bit ordinal: 0xFFFF then 0x0080 gives "#128".
        if (first == 0xFFFF) return "#" + std::to_string(Word());
        // Any other first word is the first character of a text, so the offset steps back to let
        // Text read that character again.
        offset_ -= sizeof(WORD);
        return Text();
    }

    // Rounds the offset up to a multiple of four from the resource's start: 22 becomes 24, and 24
    // stays 24.
    void AlignToDword() { offset_ = (offset_ + 3) & ~static_cast<DWORD>(3); }
    void Skip(DWORD count) { offset_ += count; }

private:
    void Take(void* value, DWORD count) {
        // On an overrun the offset is moved to the end, so every later read also overruns and
        // returns zero. The flag is never cleared once set.
        if (offset_ + count > size_) {
            overran_ = true;
            offset_ = size_;
            return;
        }
        CopyMemory(value, start_ + offset_, count);
        offset_ += count;
    }

    const BYTE* start_;
    DWORD size_;
    DWORD offset_ = 0;
    bool overran_ = false;
};

// The predefined classes, as the template names them by atom.
std::string ClassName(const std::string& nameOrOrdinal) {
    // Atoms 0x80, 0x81 and 0x82 are the predefined button, edit and static classes. Any other atom
    // or name is returned unchanged.
    if (nameOrOrdinal == "#128") return "BUTTON";
    if (nameOrOrdinal == "#129") return "EDIT";
    if (nameOrOrdinal == "#130") return "STATIC";
    return nameOrOrdinal;
}

}  // namespace

BuiltDialog ReadBuiltDialog(int templateId) {
    BuiltDialog dialog;
    const auto [bytes, size] =
        FrenchResource(MAKEINTRESOURCEW(5) /* RT_DIALOG */, static_cast<WORD>(templateId));
    if (bytes == nullptr) return dialog;
    TemplateReader reader(bytes, size);
    dialog.style = reader.Dword();
    dialog.extendedStyle = reader.Dword();
    // A DIALOGEX template starts with version 1 and the signature 0xFFFF instead.
    if (dialog.style == 0xFFFF0001) {
        dialog.extendedTemplate = true;
        return dialog;
    }
    const int controlCount = reader.Word();
    dialog.x = reader.Short();
    dialog.y = reader.Short();
    dialog.width = reader.Short();
    dialog.height = reader.Short();
    dialog.menu = reader.NameOrOrdinal();
    dialog.windowClass = reader.NameOrOrdinal();
    dialog.title = reader.Text();
    // The point size and face name are present only when DS_SETFONT is set in the style.
    if ((dialog.style & DS_SETFONT) != 0) {
        dialog.fontPointSize = reader.Word();
        dialog.fontName = reader.Text();
    }
    for (int index = 0; index < controlCount; ++index) {
        reader.AlignToDword();
        BuiltControl control{};
        control.style = reader.Dword();
        control.extendedStyle = reader.Dword();
        control.x = reader.Short();
        control.y = reader.Short();
        control.width = reader.Short();
        control.height = reader.Short();
        // Each control item starts on a four-byte boundary, so AlignToDword runs before it is
        // read.
        control.id = reader.Short();
        control.className = ClassName(reader.NameOrOrdinal());
        control.text = reader.NameOrOrdinal();
        // The word gives the byte size of the creation data that follows it. Those bytes are
        // skipped unread.
        reader.Skip(reader.Word());  // creation data
        dialog.controls.push_back(control);
    }
    // found is true only if every field lay inside the resource. A read past the end returned
    // zeros and set the flag.
    dialog.found = !reader.Overran();
    return dialog;
}

// The block number is id / 16 + 1, so id 37 is in block 3 at position 5.
bool ReadBuiltString(unsigned id, std::string* text) {
    // Strings are stored sixteen to a block, each as its length and its UTF-16 characters.
    const auto [bytes, size] =
        FrenchResource(MAKEINTRESOURCEW(6) /* RT_STRING */, static_cast<WORD>(id / 16 + 1));
    if (bytes == nullptr) return false;
    TemplateReader reader(bytes, size);
    // Skips the entries before this one. Each entry is a length word followed by that many
    // two-byte units, so for id 37 five entries are skipped.
    for (unsigned index = 0; index < id % 16; ++index) reader.Skip(reader.Word() * 2u);
    const WORD length = reader.Word();
    std::wstring wide;
    for (WORD character = 0; character < length; ++character) {
        wide += static_cast<wchar_t>(reader.Word());
    }
    // A zero length marks an empty slot in the block, which counts as no string.
    if (length == 0 || reader.Overran()) return false;
    *text = Utf8(wide.c_str(), static_cast<int>(wide.size()));
    return true;
}

platform::ModuleHandle BuiltProgramModule() { return ProgramModule(); }

platform::ModuleHandle ModuleWithoutResources() {
    // Loaded as data once, like the program, and kept until the process exits.
    static const dialog_driver::OwnedModule library(
        LoadLibraryExA((TestProgramFolder() + "library_without_entry_point.dll").c_str(), nullptr,
                       LOAD_LIBRARY_AS_DATAFILE));
    return library.get();
}
