// The book file type and the import marker against the platform's registry and files:
// the hive store natively, the real registry under Wine.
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
#include "tests/support/program_registry.h"
#include "tests/support/stored_values.h"
#include "tests/support/temporary_folder.h"

namespace {

using registry_layout::kBookFileExtensionKeyPath;
using registry_layout::kBookFileTypeKeyPath;

std::optional<StoredValue> ClassesValue(const char* keyPath, const char* name) {
    return ReadValue(keyPath, name, platform::ClassesRoot());
}

enum class Extension { Missing, KeyAlone, WithDefaultValue };

struct TypeCase {
    const char* name;
    Extension extension;
    StoredValue defaultValue;              // with Extension::WithDefaultValue
    std::optional<StoredValue> typeAfter;  // the default value of ".7xe" afterwards
    bool classKeyMade;
};

void PrintTo(const TypeCase& testCase, std::ostream* stream) { *stream << testCase.name; }

class BookFileType : public testing::TestWithParam<TypeCase> {
protected:
    ProgramRegistry registry_;
    TemporaryFolder folder_;
};

TEST_P(BookFileType, IsRegisteredUnlessTheExtensionNamesAClassAndTheMarkerIsWritten) {
    const TypeCase& type = GetParam();
    if (type.extension == Extension::WithDefaultValue) {
        WriteValue(kBookFileExtensionKeyPath, nullptr, type.defaultValue, platform::ClassesRoot());
    } else if (type.extension == Extension::KeyAlone) {
        WriteValue(kBookFileExtensionKeyPath, "Marque", TextValue(""), platform::ClassesRoot());
    }
    const std::string marker = folder_.File("import.txt");
    WriteTextFile(marker, "ancien contenu, plus long");

    EXPECT_EQ(WriteImportMarker(marker.c_str()), 1);
    EXPECT_EQ(ClassesValue(kBookFileExtensionKeyPath, nullptr), type.typeAfter);
    EXPECT_EQ(KeyExists(kBookFileTypeKeyPath, platform::ClassesRoot()), type.classKeyMade);
    EXPECT_EQ(ReadTextFile(marker), " ");
}

INSTANTIATE_TEST_SUITE_P(
    Registrations, BookFileType,
    testing::Values(
        TypeCase{"Missing", Extension::Missing, {}, TextValue("7xefile"), true},
        TypeCase{"KeyWithoutDefaultValue", Extension::KeyAlone, {}, TextValue("7xefile"), true},
        TypeCase{"EmptyDefaultValue", Extension::WithDefaultValue, TextValue(""),
                 TextValue("7xefile"), true},
        TypeCase{"AnotherClass", Extension::WithDefaultValue, TextValue("autreclasse"),
                 TextValue("autreclasse"), false},
        // The stored type is not looked at.
        TypeCase{"AnotherClassAsBinary", Extension::WithDefaultValue, BinaryValue("x"),
                 BinaryValue("x"), false},
        TypeCase{"AClassNameTooLongToRead", Extension::WithDefaultValue,
                 TextValue(std::string(600, 'c')), TextValue(std::string(600, 'c')), false}),
    [](const testing::TestParamInfo<TypeCase>& row) { return std::string(row.param.name); });

TEST(BookFileTypeKey, AnExistingClassKeyKeepsItsValues) {
    ProgramRegistry registry;
    WriteValue(kBookFileTypeKeyPath, nullptr, TextValue("Livre Web"), platform::ClassesRoot());
    EXPECT_EQ(RegisterBookFileType(), 1);
    EXPECT_EQ(ClassesValue(kBookFileExtensionKeyPath, nullptr), TextValue("7xefile"));
    EXPECT_EQ(ClassesValue(kBookFileTypeKeyPath, nullptr), TextValue("Livre Web"));
    // Registered once, it is found registered.
    EXPECT_EQ(RegisterBookFileType(), 1);
}

TEST(ImportMarker, WithoutAPathTouchesNeitherRegistryNorFiles) {
    ProgramRegistry registry;
    EXPECT_EQ(WriteImportMarker(""), 1);
    EXPECT_FALSE(KeyExists(kBookFileExtensionKeyPath, platform::ClassesRoot()));
}

TEST(ImportMarker, AMarkerThatCannotBeMadeStillRegistersTheType) {
    ProgramRegistry registry;
    TemporaryFolder folder;
    const std::string marker = folder.File("absent") + "\\import.txt";
    EXPECT_EQ(WriteImportMarker(marker.c_str()), 1);
    EXPECT_EQ(ClassesValue(kBookFileExtensionKeyPath, nullptr), TextValue("7xefile"));
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

}  // namespace
