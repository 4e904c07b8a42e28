// HKEY_CLASSES_ROOT as Windows shows it: the user's own classes
// (HKEY_CURRENT_USER\Software\Classes) over the machine's, a key at a time.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/registry.h"
#include "registry/reg_key.h"
#include "tests/support/machine_classes.h"
#include "tests/support/program_registry.h"
#include "tests/support/stored_values.h"

namespace {

using platform::ClassesRoot;
using platform::kRegistrySuccess;

constexpr char kClass[] = ".essai";
constexpr char kUsersClass[] = "Software\\Classes\\.essai";

TEST(MergedClasses, TheUsersKeyIsShownOverTheMachinesAndOnlyItIsWrittenThrough) {
    ProgramRegistry registry;
    WriteValue(kClass, nullptr, TextValue("machine"), ClassesRoot());
    EXPECT_EQ(ReadValue(kClass, nullptr, ClassesRoot()), TextValue("machine"));
    EXPECT_FALSE(KeyExists(kUsersClass));

    WriteValue(kUsersClass, nullptr, TextValue("utilisateur"));
    EXPECT_EQ(ReadValue(kClass, nullptr, ClassesRoot()), TextValue("utilisateur"));
    // Opened or created through the classes root, a key the user has is the user's.
    WriteValue(kClass, "ajout", TextValue("x"), ClassesRoot());
    EXPECT_EQ(ReadValue(kUsersClass, "ajout"), TextValue("x"));
    EXPECT_EQ(MachineClassesValue(kClass, nullptr), TextValue("machine"));
    EXPECT_EQ(MachineClassesValue(kClass, "ajout"), std::nullopt);
}

TEST(MergedClasses, AKeyNeitherHasIsMadeTheMachines) {
    ProgramRegistry registry;
    RegKey key;
    ASSERT_EQ(key.Create(ClassesRoot(), "7xefile\\shell"), kRegistrySuccess);
    EXPECT_TRUE(MachineClassesKeyExists("7xefile\\shell"));
    EXPECT_FALSE(KeyExists("Software\\Classes\\7xefile"));
    // A child of the machine's key the user also has a key for: still the user's.
    WriteValue("Software\\Classes\\7xefile\\shell", nullptr, TextValue("ouvrir"));
    EXPECT_EQ(ReadValue("7xefile\\shell", nullptr, ClassesRoot()), TextValue("ouvrir"));
    EXPECT_EQ(MachineClassesValue("7xefile\\shell", nullptr), std::nullopt);
}

}  // namespace
