// The file a book maker ships, read back as Windows reads it: its manifest through an
// activation context, its version resource, its image headers and its size. It runs
// against the program that WEBBOOK_TEST_PROGRAM names, which its ctest entry sets to the
// shipped file; against the test build it fails, as it should.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/program_runner.h"
#include "tests/tools/dialog_driver/owned_handle.h"
#include "ui/program_version.h"

namespace {

// This is 128 KiB, that is 131072 bytes; the size test compares the whole file against it, headers
// and resources included.
constexpr std::uintmax_t kLargestShippedSize = 128 * 1024;
constexpr WORD kManifestId = 1;  // the one that Windows reads when it starts a program

// The test program is built for the processor of the program under test.
constexpr bool kBuiltForX86 = sizeof(void*) == 4;
// It is chosen at compile time from the pointer size: 4-byte pointers mean the 32-bit build. The
// value is checked against the image's machine field, and kManifestArchitecture against the
// manifest and the common-controls folder name.
constexpr WORD kExpectedMachine = kBuiltForX86 ? IMAGE_FILE_MACHINE_I386 : IMAGE_FILE_MACHINE_AMD64;
constexpr const char* kManifestArchitecture = kBuiltForX86 ? "x86" : "amd64";

using OwnedActivationContext = dialog_driver::Owned<HANDLE, &ReleaseActCtx>;

// The text is converted in two passes: the first call, with no buffer, returns the byte count, and
// the second fills a string of exactly that size. An empty text returns before either call,
// because a zero length is not valid input to the conversion.
std::string Utf8(const std::wstring& text) {
    if (text.empty()) return {};
    const int length = static_cast<int>(text.size());
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), length, utf8.data(), size, nullptr, nullptr);
    return utf8;
}

// Lowercasing is ASCII only: adding 32 maps 'A' (65) to 'a' (97). Bytes outside A to Z, UTF-8
// bytes included, are left as they are, so GUIDs and paths compare without regard to case.
std::string Lowercase(std::string text) {
    for (char& character : text) {
        if (character >= 'A' && character <= 'Z') character = static_cast<char>(character + 32);
    }
    return text;
}

// The whole file is read as raw bytes. A file that cannot be opened gives an empty vector, which
// then fails ImageFile's DOS-header read rather than the size check.
std::vector<char> FileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Every test below shares this fixture. SetUp settles path_, and the two helpers open that same
// file either as Windows would start it (ManifestContext) or as plain resource data
// (ManifestText).
class ShippedProgram : public testing::Test {
protected:
    void SetUp() override {
        // An unset or empty variable fails every test here in SetUp, before any file is touched.
        const char* chosen = std::getenv(kTestProgramVariable);
        ASSERT_TRUE(chosen != nullptr && *chosen != '\0')
            << "WEBBOOK_TEST_PROGRAM must name the shipped program";
        path_ = ProgramPath();
        // The file must exist before any test reads it; the attribute lookup fails on a missing
        // path.
        ASSERT_NE(GetFileAttributesA(path_.c_str()), INVALID_FILE_ATTRIBUTES) << path_;
    }

    // The activation context that Windows builds from the program's manifest when it
    // starts it; none when the manifest is missing or Windows refuses it.
    OwnedActivationContext ManifestContext() const {
        ACTCTXA request = {};
        request.cbSize = sizeof request;
        // Only the resource-name flag is set, so Windows reads the manifest from the resource with
        // the given id inside lpSource.
        request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
        request.lpSource = path_.c_str();
        request.lpResourceName = MAKEINTRESOURCEA(kManifestId);
        HANDLE context = CreateActCtxA(&request);
        // Failure comes back as INVALID_HANDLE_VALUE, not null. Mapping it to nullptr lets every
        // test check one value and keeps the invalid handle out of the owning wrapper.
        return OwnedActivationContext(context == INVALID_HANDLE_VALUE ? nullptr : context);
    }

    // The manifest's own text (resource 1 of type RT_MANIFEST).
    std::string ManifestText() const {
        // The program is loaded as a data file and image resource, so its code does not run and
        // its imports are not resolved; only its resources are reachable.
        const dialog_driver::OwnedModule program(LoadLibraryExA(
            path_.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
        if (program.get() == nullptr) return {};
        HRSRC found = FindResourceA(program.get(), MAKEINTRESOURCEA(kManifestId),
                                    MAKEINTRESOURCEA(24) /* RT_MANIFEST */);
        if (found == nullptr) return {};
        HGLOBAL loaded = LoadResource(program.get(), found);
        const auto* bytes = static_cast<const char*>(LockResource(loaded));
        // The text is copied by the resource's size, not up to a zero byte, because a resource
        // need not end in one.
        return bytes == nullptr ? std::string()
                                : std::string(bytes, SizeofResource(program.get(), found));
    }

    // This is the full path of the program under test, set once in SetUp and read by every helper
    // and test.
    std::string path_;
};

TEST_F(ShippedProgram, RunsAsTheInvokingUser) {
    const OwnedActivationContext context = ManifestContext();
    ASSERT_NE(context.get(), nullptr) << "no manifest that Windows accepts";
    ACTIVATION_CONTEXT_RUN_LEVEL_INFORMATION runLevel = {};
    ASSERT_TRUE(QueryActCtxW(0, context.get(), nullptr, RunlevelInformationInActivationContext,
                             &runLevel, sizeof runLevel, nullptr));
    // As-invoker together with no UI access means that starting the program does not ask for
    // elevation.
    EXPECT_EQ(runLevel.RunLevel, ACTCTX_RUN_LEVEL_AS_INVOKER);
    EXPECT_EQ(runLevel.UiAccess, 0u);
}

TEST_F(ShippedProgram, DeclaresEveryWindowsFromVistaOn) {
    const OwnedActivationContext context = ManifestContext();
    ASSERT_NE(context.get(), nullptr);
    // The element layout grew over Windows versions; the count at its head did not.
    alignas(8) BYTE compatibility[1024] = {};
    ASSERT_TRUE(QueryActCtxW(0, context.get(), nullptr, CompatibilityInformationInActivationContext,
                             compatibility, sizeof compatibility, nullptr));
    DWORD elementCount = 0;
    // The count is copied out rather than read through a cast; it is the first DWORD of the
    // buffer, whatever element layout follows it. Five matches the five GUIDs expected below.
    std::memcpy(&elementCount, compatibility, sizeof elementCount);
    EXPECT_EQ(elementCount, 5u);

    // Which ones, from the text that Windows accepted.
    const std::string text = ManifestText();
    std::set<std::string> declared;
    // The search matches this exact spelling, so an attribute written with other spacing or quotes
    // is not collected, and the set comparison then fails.
    const std::string attribute = "<supportedOS Id=\"";
    for (std::size_t at = text.find(attribute); at != std::string::npos;
         at = text.find(attribute, at + 1)) {
        // Each search resumes one past the last match, so every occurrence is visited once, and
        // the set drops duplicates. The 38 characters are a GUID in braces: 32 hex digits, 4
        // hyphens and 2 braces. Lowercasing lets a manifest written in capitals still match.
        declared.insert(Lowercase(text.substr(at + attribute.size(), 38)));
    }
    const std::set<std::string> expected = {
        "{e2011457-1546-43c5-a5fe-008deee3d3f0}",  // Vista
        "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  // 7
        "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  // 8
        "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  // 8.1
        "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  // 10 and 11
    };
    // The sets must be equal, not merely overlap: a missing GUID fails, and so does an extra one.
    EXPECT_EQ(declared, expected);
}

TEST_F(ShippedProgram, IsAwareOfTheDisplayScale) {
    const OwnedActivationContext context = ManifestContext();
    ASSERT_NE(context.get(), nullptr);
    struct Setting {
        const wchar_t* nameSpace;
        const wchar_t* name;
        const char* value;
    };
    // Each setting is read back through the context, that is, as Windows parsed the manifest, not
    // from its text. The second value is compared as the whole comma-separated string.
    const Setting settings[] = {
        {L"http://schemas.microsoft.com/SMI/2005/WindowsSettings", L"dpiAware", "true"},
        {L"http://schemas.microsoft.com/SMI/2016/WindowsSettings", L"dpiAwareness",
         "PerMonitorV2, System"},
    };
    for (const Setting& setting : settings) {
        // The buffer holds 128 wide characters and is zero-filled, so a failed query leaves an
        // empty string to compare. The written count is not checked.
        wchar_t value[128] = {};
        SIZE_T written = 0;
        EXPECT_TRUE(QueryActCtxSettingsW(0, context.get(), setting.nameSpace, setting.name, value,
                                         ARRAYSIZE(value), &written))
            << Utf8(setting.name);
        EXPECT_EQ(Utf8(value), setting.value) << Utf8(setting.name);
    }
}

TEST_F(ShippedProgram, GetsTheVersion6CommonControls) {
    const OwnedActivationContext context = ManifestContext();
    ASSERT_NE(context.get(), nullptr);
    ULONG_PTR cookie = 0;
    // Activating the context makes its dependencies govern the library load that follows. It is
    // undone right after, since only this load needs it, and the module stays loaded.
    ASSERT_TRUE(ActivateActCtx(context.get(), &cookie));
    const dialog_driver::OwnedModule controls(LoadLibraryA("comctl32.dll"));
    DeactivateActCtx(0, cookie);
    ASSERT_NE(controls.get(), nullptr);

    // The side-by-side assembly's copy, not the system folder's version 5. (Its version
    // number would say so on Windows; Wine's copy gives 5 there as well.)
    char loaded[MAX_PATH];
    ASSERT_GT(GetModuleFileNameA(controls.get(), loaded, MAX_PATH), 0u);
    // The loaded path must contain the side-by-side folder name, built from the architecture, the
    // fixed prefix for that assembly and a version starting with 6. Lowercasing the path makes the
    // match case-blind.
    EXPECT_NE(Lowercase(loaded).find(std::string("\\winsxs\\") + kManifestArchitecture +
                                     "_microsoft.windows.common-controls_6595b64144ccf1df_6."),
              std::string::npos)
        << loaded;
}

TEST_F(ShippedProgram, NamesItsOwnProcessorInTheManifest) {
    const std::string text = ManifestText();
    const std::string own = std::string("processorArchitecture=\"") + kManifestArchitecture + "\"";
    // Only the first processorArchitecture attribute in the text is compared; later occurrences
    // are not checked.
    const std::size_t first = text.find("processorArchitecture=");
    ASSERT_NE(first, std::string::npos) << text;
    // The comparison runs at the match's position over own's length. Zero means the first
    // attribute's value is exactly the test's architecture in quotes.
    EXPECT_EQ(text.compare(first, own.size(), own), 0) << text.substr(first, 40);
}

// One value of the version resource's French, Unicode string table.
std::string VersionText(const std::vector<BYTE>& versionInfo, const char* name) {
    // 040C is French, and 04B0 is 1200 in hex, the Unicode code page. Together they match the
    // translation pair that the test checks.
    const std::string path = std::string("\\StringFileInfo\\040C04B0\\") + name;
    void* value = nullptr;
    UINT length = 0;
    // A missing value, or a failed query, gives "(none)", so the test shows a mismatch instead of
    // reading through a null pointer.
    if (!VerQueryValueA(versionInfo.data(), path.c_str(), &value, &length) || value == nullptr) {
        return "(none)";
    }
    // The value points into versionInfo and is copied up to its terminating zero.
    return static_cast<const char*>(value);
}

TEST_F(ShippedProgram, StatesItsVersionAndPurposeInFrench) {
    DWORD ignored = 0;
    // A size of 0 means the file has no version resource. The handle out-parameter is not used.
    const DWORD size = GetFileVersionInfoSizeA(path_.c_str(), &ignored);
    ASSERT_GT(size, 0u) << "no version resource";
    std::vector<BYTE> versionInfo(size);
    ASSERT_TRUE(GetFileVersionInfoA(path_.c_str(), 0, size, versionInfo.data()));

    void* value = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(versionInfo.data(), "\\VarFileInfo\\Translation", &value, &length));
    // Four bytes hold exactly one language and code-page pair, so a second translation fails here.
    ASSERT_EQ(length, 4u);
    const auto* translation = static_cast<const WORD*>(value);
    EXPECT_EQ(translation[0], 0x040C);  // French
    EXPECT_EQ(translation[1], 1200);    // Unicode

    ASSERT_TRUE(VerQueryValueA(versionInfo.data(), "\\", &value, &length));
    // The root path "\\" yields the fixed-size block. Its signature field confirms that the block
    // is one.
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
    // MAKELONG puts its second argument in the high word. For a version 1.2.3, dwFileVersionMS is
    // 0x00010002 and dwFileVersionLS is 0x00030000, with 0 as the fourth part.
    EXPECT_EQ(fixed->dwFileVersionMS,
              static_cast<DWORD>(MAKELONG(PROGRAM_VERSION_MINOR, PROGRAM_VERSION_MAJOR)));
    EXPECT_EQ(fixed->dwFileVersionLS, static_cast<DWORD>(MAKELONG(0, PROGRAM_VERSION_PATCH)));
    EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
    EXPECT_EQ(fixed->dwProductVersionLS, fixed->dwFileVersionLS);

    // The ANSI query converts to the code page of the test process: compare as that.
    struct Entry {
        const char* name;
        const wchar_t* value;
    };
    const Entry entries[] = {
        {"ProductName", L"Livre Web Lirado"},
        {"FileDescription", L"Assistant d'installation du livre Web"},
        {"FileVersion", L"" PROGRAM_VERSION_TEXT},
        {"ProductVersion", L"" PROGRAM_VERSION_TEXT},
        {"CompanyName", L"Lirado"},
        {"OriginalFilename", L"webbook-autorun.exe"},
        {"LegalCopyright", L"\u00A9 Lirado. Tous droits r\u00E9serv\u00E9s."},
    };
    for (const Entry& entry : entries) {
        char expected[256] = {};
        // A length of -1 converts through the terminating zero, so expected ends as a C string.
        // The 256-byte buffer bounds each converted entry.
        WideCharToMultiByte(CP_ACP, 0, entry.value, -1, expected, sizeof expected, nullptr,
                            nullptr);
        EXPECT_EQ(VersionText(versionInfo, entry.name), expected) << entry.name;
    }
    char versionText[64];
    std::snprintf(versionText, sizeof versionText, "%d.%d.%d", PROGRAM_VERSION_MAJOR,
                  PROGRAM_VERSION_MINOR, PROGRAM_VERSION_PATCH);
    // FileVersion is checked a second time, against the text built from the numeric parts, so
    // PROGRAM_VERSION_TEXT must agree with the major, minor and patch numbers.
    EXPECT_EQ(VersionText(versionInfo, "FileVersion"), versionText);
}

// The headers and sections of a Windows image file for the test's own processor, as its
// bytes hold them.
class ImageFile {
public:
    // Parsing stops at the first header that is out of bounds or wrongly signed. valid_ is set
    // only after the DOS header, the NT headers and every section header have been read.
    explicit ImageFile(std::vector<char> bytes) : bytes_(std::move(bytes)) {
        IMAGE_DOS_HEADER dos;
        if (!Read(0, &dos) || dos.e_magic != IMAGE_DOS_SIGNATURE) return;
        if (!Read(static_cast<std::size_t>(dos.e_lfanew), &headers_) ||
            headers_.Signature != IMAGE_NT_SIGNATURE) {
            return;
        }
        // The section table follows the optional header. Its start is found from the file header's
        // SizeOfOptionalHeader, not from sizeof, so an optional header of another length still
        // places the table right.
        const std::size_t sectionsAt = static_cast<std::size_t>(dos.e_lfanew) +
                                       offsetof(IMAGE_NT_HEADERS, OptionalHeader) +
                                       headers_.FileHeader.SizeOfOptionalHeader;
        // NumberOfSections comes from the file. A count that runs past the file's bytes makes a
        // Read fail and leaves the image invalid.
        sections_.resize(headers_.FileHeader.NumberOfSections);
        for (std::size_t index = 0; index < sections_.size(); ++index) {
            if (!Read(sectionsAt + index * sizeof(IMAGE_SECTION_HEADER), &sections_[index])) return;
        }
        valid_ = true;
    }

    bool valid() const { return valid_; }
    const IMAGE_NT_HEADERS& headers() const { return headers_; }

    std::vector<std::string> SectionNames() const {
        std::vector<std::string> names;
        for (const IMAGE_SECTION_HEADER& section : sections_) {
            const auto* name = reinterpret_cast<const char*>(section.Name);
            // A name that uses all eight bytes has no terminator, so its length is capped at
            // IMAGE_SIZEOF_SHORT_NAME.
            names.emplace_back(name, strnlen(name, IMAGE_SIZEOF_SHORT_NAME));
        }
        return names;
    }

    // The names of the libraries that the import directory lists; nullopt when it cannot
    // be read.
    std::optional<std::vector<std::string>> ImportedLibraries() const {
        const IMAGE_DATA_DIRECTORY& imports =
            headers_.OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
        std::vector<std::string> libraries;
        // The loop walks the import descriptors from the directory's address and stops at the
        // entry whose Name is 0, which ends the list. Any address outside the sections' raw data
        // gives nullopt.
        for (DWORD at = imports.VirtualAddress;; at += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
            IMAGE_IMPORT_DESCRIPTOR entry;
            const std::optional<std::size_t> offset = FileOffset(at);
            if (!offset || !Read(*offset, &entry)) return std::nullopt;
            if (entry.Name == 0) return libraries;
            const std::optional<std::size_t> name = FileOffset(entry.Name);
            if (!name) return std::nullopt;
            // The name is read up to its zero byte, but never past the end of the file.
            libraries.emplace_back(bytes_.data() + *name,
                                   strnlen(bytes_.data() + *name, bytes_.size() - *name));
        }
    }

private:
    template <typename Value>
    bool Read(std::size_t offset, Value* value) const {
        // The check is written as a subtraction, so offset plus sizeof(Value) cannot overflow.
        if (offset > bytes_.size() || bytes_.size() - offset < sizeof(Value)) return false;
        std::memcpy(value, bytes_.data() + offset, sizeof(Value));
        return true;
    }

    // A relative virtual address is mapped through the section whose raw data covers it. For a
    // section at 0x1000 stored at file offset 0x400, address 0x1234 maps to 0x634. An address in
    // no section's raw data, or past the file's end, gives nullopt.
    std::optional<std::size_t> FileOffset(DWORD address) const {
        for (const IMAGE_SECTION_HEADER& section : sections_) {
            if (address >= section.VirtualAddress &&
                address - section.VirtualAddress < section.SizeOfRawData) {
                const std::size_t offset =
                    section.PointerToRawData + (address - section.VirtualAddress);
                if (offset < bytes_.size()) return offset;
            }
        }
        return std::nullopt;
    }

    std::vector<char> bytes_;
    IMAGE_NT_HEADERS headers_ = {};
    std::vector<IMAGE_SECTION_HEADER> sections_;
    bool valid_ = false;
};

TEST_F(ShippedProgram, IsAStrippedStandAloneWindowsProgramWithinItsSizeBound) {
    std::vector<char> bytes = FileBytes(path_);
    // The size is checked before parsing, on the raw byte count of the whole file.
    EXPECT_LE(bytes.size(), kLargestShippedSize);
    const ImageFile image(std::move(bytes));
    ASSERT_TRUE(image.valid());
    EXPECT_EQ(image.headers().FileHeader.Machine, kExpectedMachine);
    EXPECT_EQ(image.headers().OptionalHeader.Magic, IMAGE_NT_OPTIONAL_HDR_MAGIC);
    EXPECT_EQ(image.headers().OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);
    // Loaded at a random address, its data never run as code.
    const WORD hardening =
        IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE | IMAGE_DLLCHARACTERISTICS_NX_COMPAT;
    // The mask keeps only the two hardening bits, so other characteristics may also be set, but
    // both bits must be present.
    EXPECT_EQ(image.headers().OptionalHeader.DllCharacteristics & hardening, hardening);

    // Stripped: no symbol table and no debug sections, which the test build has.
    EXPECT_EQ(image.headers().FileHeader.PointerToSymbolTable, 0u);
    EXPECT_EQ(image.headers().FileHeader.NumberOfSymbols, 0u);
    for (const std::string& name : image.SectionNames()) {
        // Long names, such as the debug sections', stand in the symbol table as "/n".
        EXPECT_TRUE(name.rfind(".debug", 0) != 0 && name.rfind('/', 0) != 0) << name;
    }

    // Stands alone: every library it imports is part of Windows, none of MinGW's runtime.
    const std::optional<std::vector<std::string>> libraries = image.ImportedLibraries();
    ASSERT_TRUE(libraries.has_value());
    // An empty list fails too, so an import directory that reads but names no library does not
    // pass.
    EXPECT_FALSE(libraries->empty());
    char systemFolder[MAX_PATH];
    ASSERT_GT(GetSystemDirectoryA(systemFolder, MAX_PATH), 0u);
    // Each imported name must exist as a file in the system folder, so a library found only beside
    // the program fails here.
    for (const std::string& library : *libraries) {
        const std::string systemCopy = std::string(systemFolder) + "\\" + library;
        EXPECT_NE(GetFileAttributesA(systemCopy.c_str()), INVALID_FILE_ATTRIBUTES) << library;
    }
}

}  // namespace
