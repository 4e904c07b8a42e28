// The book file type and the import marker against the platform's registry and files:
// the hive store natively, the real registry under Wine. The type is looked up through
// HKEY_CLASSES_ROOT and made in the reader's own classes, which a program without
// administrator rights may write; the machine's classes are only ever read.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/registry.h"
#include "registry/registry_layout.h"
#include "setup/book_file_type.h"
#include "setup/import_marker.h"
#include "tests/support/machine_classes.h"
#include "tests/support/program_registry.h"
#include "tests/support/stored_values.h"
#include "tests/support/temporary_folder.h"
#include "tests/support/under_wine.h"

namespace {

using registry_layout::kBookFileExtensionKeyPath;
using registry_layout::kBookFileTypeKeyPath;
using registry_layout::kUserBookFileExtensionKeyPath;
using registry_layout::kUserBookFileTypeKeyPath;

// What ".7xe" is before the run, in one of the two classes.
enum class Extension { Missing, KeyAlone, WithDefaultValue };

struct Registration {
    Extension extension = Extension::Missing;
    StoredValue defaultValue;  // with Extension::WithDefaultValue
};

struct TypeCase {
    const char* name;
    Registration machine;  // written through HKEY_CLASSES_ROOT, where the user has no key
    Registration user;     // written in HKEY_CURRENT_USER\Software\Classes
    std::optional<StoredValue> userTypeAfter;  // the user's ".7xe" default value afterwards
    bool classKeyMade;                         // the user's "7xefile"
};

void PrintTo(const TypeCase& testCase, std::ostream* stream) { *stream << testCase.name; }

void Prepare(const Registration& registration, const char* keyPath,
             platform::RegistryKeyHandle root) {
    if (registration.extension == Extension::WithDefaultValue) {
        WriteValue(keyPath, nullptr, registration.defaultValue, root);
    } else if (registration.extension == Extension::KeyAlone) {
        WriteValue(keyPath, "Marque", TextValue(""), root);
    }
}

std::optional<StoredValue> DefaultValueOf(const Registration& registration) {
    if (registration.extension != Extension::WithDefaultValue) return std::nullopt;
    return registration.defaultValue;
}

class BookFileType : public testing::TestWithParam<TypeCase> {
protected:
    ProgramRegistry registry_;
    TemporaryFolder folder_;
};

TEST_P(BookFileType, IsMadeInTheUsersClassesUnlessTheExtensionNamesAClass) {
    const TypeCase& type = GetParam();
    if (type.user.extension != Extension::Missing && RunningUnderWine()) {
        GTEST_SKIP() << "Wine 8 does not show the user's classes in HKEY_CLASSES_ROOT";
    }
    Prepare(type.machine, kBookFileExtensionKeyPath, platform::ClassesRoot());
    Prepare(type.user, kUserBookFileExtensionKeyPath, platform::CurrentUserRoot());
    const bool machineKey = type.machine.extension != Extension::Missing;
    const std::string marker = folder_.File("import.txt");
    WriteTextFile(marker, "ancien contenu, plus long");

    EXPECT_EQ(WriteImportMarker(marker.c_str()), 1);
    EXPECT_EQ(ReadValue(kUserBookFileExtensionKeyPath, nullptr), type.userTypeAfter);
    EXPECT_EQ(KeyExists(kUserBookFileTypeKeyPath), type.classKeyMade);
    // The machine's classes as they were: never written, never shadowed by a second type.
    EXPECT_EQ(MachineClassesKeyExists(kBookFileExtensionKeyPath), machineKey);
    EXPECT_EQ(MachineClassesValue(kBookFileExtensionKeyPath, nullptr),
              DefaultValueOf(type.machine));
    EXPECT_FALSE(MachineClassesKeyExists(kBookFileTypeKeyPath));
    EXPECT_EQ(ReadTextFile(marker), " ");
}

const StoredValue kBookType = TextValue("7xefile");
const StoredValue kOtherClass = TextValue("autreclasse");
const Registration kNone{};
const Registration kKeyAlone{Extension::KeyAlone, {}};
Registration Named(const StoredValue& value) { return {Extension::WithDefaultValue, value}; }

INSTANTIATE_TEST_SUITE_P(
    Registrations, BookFileType,
    testing::Values(
        TypeCase{"Missing", kNone, kNone, kBookType, true},
        TypeCase{"MachineKeyWithoutDefaultValue", kKeyAlone, kNone, kBookType, true},
        TypeCase{"MachineEmptyDefaultValue", Named(TextValue("")), kNone, kBookType, true},
        TypeCase{"MachineNamesAnotherClass", Named(kOtherClass), kNone, std::nullopt, false},
        // The stored type is not looked at.
        TypeCase{"MachineNamesAnotherClassAsBinary", Named(BinaryValue("x")), kNone, std::nullopt,
                 false},
        TypeCase{"MachineClassNameTooLongToRead", Named(TextValue(std::string(600, 'c'))), kNone,
                 std::nullopt, false},
        TypeCase{"UserNamesAnotherClass", kNone, Named(kOtherClass), kOtherClass, false},
        TypeCase{"UserKeyWithoutDefaultValue", kNone, kKeyAlone, kBookType, true},
        // The user's own key is what HKEY_CLASSES_ROOT shows, empty: the type goes there.
        TypeCase{"UserEmptyOverMachineClass", Named(kOtherClass), Named(TextValue("")), kBookType,
                 true}),
    [](const testing::TestParamInfo<TypeCase>& row) { return std::string(row.param.name); });

TEST(BookFileTypeKey, AnExistingClassKeyKeepsItsValues) {
    ProgramRegistry registry;
    WriteValue(kUserBookFileTypeKeyPath, nullptr, TextValue("Livre Web"));
    EXPECT_EQ(RegisterBookFileType(), 1);
    EXPECT_EQ(ReadValue(kUserBookFileExtensionKeyPath, nullptr), kBookType);
    EXPECT_EQ(ReadValue(kUserBookFileTypeKeyPath, nullptr), TextValue("Livre Web"));
    EXPECT_EQ(RegisterBookFileType(), 1);
    EXPECT_EQ(ReadValue(kUserBookFileExtensionKeyPath, nullptr), kBookType);
}

TEST(ImportMarker, WithoutAPathTouchesNeitherRegistryNorFiles) {
    ProgramRegistry registry;
    EXPECT_EQ(WriteImportMarker(""), 1);
    EXPECT_FALSE(KeyExists(kUserBookFileExtensionKeyPath));
    EXPECT_FALSE(KeyExists(kBookFileExtensionKeyPath, platform::ClassesRoot()));
}

TEST(ImportMarker, AMarkerThatCannotBeMadeStillRegistersTheType) {
    ProgramRegistry registry;
    TemporaryFolder folder;
    const std::string marker = folder.File("absent") + "\\import.txt";
    EXPECT_EQ(WriteImportMarker(marker.c_str()), 1);
    EXPECT_EQ(ReadValue(kUserBookFileExtensionKeyPath, nullptr), kBookType);
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

}  // namespace
