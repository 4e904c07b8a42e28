// RegKey against the platform's registry: the hive store natively, the real registry
// calls under Wine.
#include "registry/reg_key.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/support/scratch_registry.h"
#include "tests/support/under_wine.h"

namespace {

using platform::CurrentUserRoot;
using platform::kKeyRead;
using platform::kRegistryAccessDenied;
using platform::kRegistryMoreData;
using platform::kRegistryNotFound;
using platform::kRegistrySuccess;

// Typed as RegistryStatus so it compares directly with what RegKey returns. The name-length cases
// expect it for a key name that is too long.
constexpr platform::RegistryStatus kInvalidParameter = 87;  // ERROR_INVALID_PARAMETER

// scratch_ gives each test its own area below the current user's root. Every path here is built
// from its KeyPath and opened relative to CurrentUserRoot.
class RegKeyTest : public testing::Test {
protected:
    // A key below the scratch area, created with one REG_SZ value "name" = text.
    std::string MakeKey(const std::string& name, const char* text) {
        // The returned path is relative to CurrentUserRoot, so callers must open or create it from
        // that root.
        const std::string path = scratch_.KeyPath() + "\\" + name;
        RegKey key;
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value. A failure is still reported, and the path is returned anyway.
        EXPECT_EQ(key.Create(CurrentUserRoot(), path.c_str()), kRegistrySuccess);
        EXPECT_EQ(key.SetString("name", text), kRegistrySuccess);
        return path;
    }

    // Answers "(unreadable)" for any status other than success. That lets tests check that a value
    // is gone by comparing against this text.
    static std::string ReadName(const RegKey& key) {
        char buffer[512];
        // byteCount goes in as the buffer size and comes back as the size of the stored data.
        std::uint32_t byteCount = sizeof buffer;
        if (key.QueryString("name", buffer, &byteCount) != kRegistrySuccess) return "(unreadable)";
        return buffer;
    }

    ScratchRegistry scratch_;
};

// Close on a key that never opened anything succeeds. After a real close the handle is null, and a
// second close succeeds again.
TEST_F(RegKeyTest, CloseIsSafeToRepeat) {
    RegKey key;
    EXPECT_EQ(key.Close(), kRegistrySuccess);
    ASSERT_EQ(key.Create(CurrentUserRoot(), MakeKey("a", "A").c_str()), kRegistrySuccess);
    EXPECT_NE(key.Handle(), nullptr);
    EXPECT_EQ(key.Close(), kRegistrySuccess);
    EXPECT_EQ(key.Handle(), nullptr);
    EXPECT_EQ(key.Close(), kRegistrySuccess);
}

// A failed Open must not drop the handle already held. Both the handle's identity and a read
// through it are checked.
TEST_F(RegKeyTest, AFailedOpenKeepsTheKeyHeld) {
    const std::string a = MakeKey("a", "A");
    RegKey key;
    ASSERT_EQ(key.Open(CurrentUserRoot(), a.c_str(), kKeyRead), kRegistrySuccess);
    const platform::RegistryKeyHandle held = key.Handle();

    const std::string missing = scratch_.KeyPath() + "\\missing";
    EXPECT_EQ(key.Open(CurrentUserRoot(), missing.c_str(), kKeyRead), kRegistryNotFound);
    EXPECT_EQ(key.Handle(), held);
    EXPECT_EQ(ReadName(key), "A");
}

// Open and Create both replace the held key with the new one, as the reads of B and then A show.
TEST_F(RegKeyTest, ReopeningHoldsTheNewKey) {
    const std::string a = MakeKey("a", "A");
    const std::string b = MakeKey("b", "B");
    RegKey key;
    ASSERT_EQ(key.Open(CurrentUserRoot(), a.c_str(), kKeyRead), kRegistrySuccess);
    EXPECT_EQ(key.Open(CurrentUserRoot(), b.c_str(), kKeyRead), kRegistrySuccess);
    EXPECT_EQ(ReadName(key), "B");
    EXPECT_EQ(key.Create(CurrentUserRoot(), a.c_str()), kRegistrySuccess);
    EXPECT_EQ(ReadName(key), "A");
}

// Creating "x\\y" also creates x. Reopening it as "X\\Y" from the root shows that key names are
// matched case-blind.
TEST_F(RegKeyTest, OpensAndCreatesBelowAnotherKey) {
    RegKey parent;
    ASSERT_EQ(parent.Create(CurrentUserRoot(), scratch_.KeyPath().c_str()), kRegistrySuccess);
    RegKey child;
    EXPECT_EQ(child.Open(parent.Handle(), "x\\y", kKeyRead), kRegistryNotFound);
    ASSERT_EQ(child.Create(parent.Handle(), "x\\y"), kRegistrySuccess);
    EXPECT_EQ(child.SetString("name", "deep"), kRegistrySuccess);

    RegKey again;
    ASSERT_EQ(again.Open(CurrentUserRoot(), (scratch_.KeyPath() + "\\X\\Y").c_str(), kKeyRead),
              kRegistrySuccess);
    EXPECT_EQ(ReadName(again), "deep");
}

// A key opened with kKeyRead alone refuses both string and DWORD writes with access denied, and
// the stored value stays unchanged.
TEST_F(RegKeyTest, AReadOnlyKeyCannotBeWritten) {
    RegKey key;
    ASSERT_EQ(key.Open(CurrentUserRoot(), MakeKey("a", "A").c_str(), kKeyRead), kRegistrySuccess);
    EXPECT_EQ(key.SetString("name", "changed"), kRegistryAccessDenied);
    EXPECT_EQ(key.SetDword("flag", 1), kRegistryAccessDenied);
    EXPECT_EQ(ReadName(key), "A");
}

TEST_F(RegKeyTest, StoresTheEmptyStringAsOneNul) {
    RegKey key;
    ASSERT_EQ(key.Create(CurrentUserRoot(), scratch_.KeyPath().c_str()), kRegistrySuccess);
    ASSERT_EQ(key.SetString("empty", ""), kRegistrySuccess);

    std::uint32_t type = 0;
    // Pre-filled with 'x', so the check on data[0] proves a NUL byte was actually written.
    char data[8] = {'x', 'x'};
    std::uint32_t byteCount = sizeof data;
    EXPECT_EQ(platform::QueryRegistryValue(key.Handle(), "empty", &type, data, &byteCount),
              kRegistrySuccess);
    EXPECT_EQ(type, platform::kRegistryString);
    // One byte: the empty text plus its terminating NUL.
    EXPECT_EQ(byteCount, 1u);
    EXPECT_EQ(data[0], '\0');
}

TEST_F(RegKeyTest, QueriesAnyTypeWithinTheBuffer) {
    RegKey key;
    ASSERT_EQ(key.Create(CurrentUserRoot(), scratch_.KeyPath().c_str()), kRegistrySuccess);
    // Sixteen bytes of binary data; only their count is checked.
    const unsigned char sixteen[16] = {0xEA, 0x07, 12, 0, 6, 0, 12, 0, 15, 0, 30, 0, 5, 0, 7, 0};
    ASSERT_EQ(platform::SetRegistryValue(key.Handle(), "TimeStamp", platform::kRegistryBinary,
                                         sixteen, sizeof sixteen),
              kRegistrySuccess);
    ASSERT_EQ(key.SetString("long", std::string(600, 'l').c_str()), kRegistrySuccess);
    ASSERT_EQ(key.SetDword("flag", 0x01020304u), kRegistrySuccess);

    char buffer[512];
    std::uint32_t byteCount = sizeof buffer;
    // QueryString returns a value of any type as long as it fits, so the binary value comes back
    // with its 16 bytes.
    EXPECT_EQ(key.QueryString("TimeStamp", buffer, &byteCount), kRegistrySuccess);
    EXPECT_EQ(byteCount, 16u);

    byteCount = sizeof buffer;
    // 600 characters plus the NUL need 601 bytes, more than the 512 given. The call answers
    // more-data and reports the size needed.
    EXPECT_EQ(key.QueryString("long", buffer, &byteCount), kRegistryMoreData);
    EXPECT_EQ(byteCount, 601u);

    byteCount = sizeof buffer;
    EXPECT_EQ(key.QueryString("missing", buffer, &byteCount), kRegistryNotFound);

    std::uint32_t value = 0;
    EXPECT_EQ(key.QueryDword("flag", &value), kRegistrySuccess);
    EXPECT_EQ(value, 0x01020304u);
    // The 16-byte binary value does not fit in a DWORD, so the answer is more-data rather than a
    // type mismatch.
    EXPECT_EQ(key.QueryDword("TimeStamp", &value), kRegistryMoreData);
    EXPECT_EQ(key.QueryDword("missing", &value), kRegistryNotFound);
}

TEST_F(RegKeyTest, ValueNamesAreCaseBlind) {
    RegKey key;
    ASSERT_EQ(key.Create(CurrentUserRoot(), scratch_.KeyPath().c_str()), kRegistrySuccess);
    // The second write, spelled in another case, replaces the first value instead of adding a
    // second one. The read in a third spelling returns "second".
    ASSERT_EQ(key.SetString("ReaderID", "first"), kRegistrySuccess);
    ASSERT_EQ(key.SetString("READERID", "second"), kRegistrySuccess);
    char buffer[512];
    std::uint32_t byteCount = sizeof buffer;
    EXPECT_EQ(key.QueryString("readerid", buffer, &byteCount), kRegistrySuccess);
    EXPECT_STREQ(buffer, "second");
}

TEST_F(RegKeyTest, TheDefaultValueHasNoName) {
    RegKey key;
    ASSERT_EQ(key.Create(CurrentUserRoot(), scratch_.KeyPath().c_str()), kRegistrySuccess);
    // A null name writes the default value, and the empty name reads it back.
    ASSERT_EQ(key.SetString(nullptr, "7xefile"), kRegistrySuccess);
    char buffer[512];
    std::uint32_t byteCount = sizeof buffer;
    EXPECT_EQ(key.QueryString("", buffer, &byteCount), kRegistrySuccess);
    EXPECT_STREQ(buffer, "7xefile");
}

TEST_F(RegKeyTest, CountsDirectSubkeysOnly) {
    RegKey key;
    ASSERT_EQ(key.Create(CurrentUserRoot(), scratch_.KeyPath().c_str()), kRegistrySuccess);
    RegKey child;
    // Also creates one and one\\nested, but only one and two are direct children, so the count is
    // 2.
    ASSERT_EQ(child.Create(key.Handle(), "one\\nested\\deeper"), kRegistrySuccess);
    ASSERT_EQ(child.Create(key.Handle(), "two"), kRegistrySuccess);
    std::uint32_t count = 0;
    EXPECT_EQ(platform::CountRegistrySubkeys(key.Handle(), &count), kRegistrySuccess);
    EXPECT_EQ(count, 2u);
}

TEST_F(RegKeyTest, DeletesAValue) {
    RegKey key;
    ASSERT_EQ(key.Create(CurrentUserRoot(), scratch_.KeyPath().c_str()), kRegistrySuccess);
    ASSERT_EQ(key.SetString("name", "x"), kRegistrySuccess);
    // Deletion matches the value name case-blind. A second delete finds nothing and answers
    // not-found.
    EXPECT_EQ(platform::DeleteRegistryValue(key.Handle(), "NAME"), kRegistrySuccess);
    EXPECT_EQ(ReadName(key), "(unreadable)");
    EXPECT_EQ(platform::DeleteRegistryValue(key.Handle(), "name"), kRegistryNotFound);
}

// A key name (one level of a path) may have 256 characters on Windows, one more than
// documented; a longer one is refused with 87 by create and by open alike, wherever it
// stands in the path, and nothing of the path is created.
struct KeyNameCase {
    const char* name;
    // The number of 'k' characters in the key name under test.
    std::size_t length;
    // For a nested case the long name sits in the middle of the path, with a Leaf key below it.
    bool nested;    // the name stands between an existing key and a level below it
    bool fromRoot;  // the whole path from HKEY_CURRENT_USER, as the program names keys
    // The status Windows gives Create. Open expects the same, except that not-found replaces
    // success, since the key does not exist yet.
    platform::RegistryStatus status;
};

// Wine's ANSI registry calls copy the subkey path into a buffer of 260 characters and
// answer 234 (ERROR_MORE_DATA) for a longer path, whatever its key names. That limit is
// Wine's own; the posix store follows Windows, which refuses only a key name too long.
platform::RegistryStatus AsAnswered(platform::RegistryStatus windows, const std::string& path) {
    // The limit applies to the whole subkey string as passed to the call. A nested 257 case passed
    // relative to its parent is 257 + 5 ("\\Leaf") = 262 characters, so under Wine it expects
    // more-data instead of 87. A plain 257 is 257 characters and keeps 87.
    constexpr std::size_t kWineAnsiPathLimit = 260;
    if (RunningUnderWine() && path.size() > kWineAnsiPathLimit) return kRegistryMoreData;
    return windows;
}

// Takes both the fixture and the parameter interface, so each case has its own scratch_ area.
class RegKeyNameLength : public RegKeyTest, public testing::WithParamInterface<KeyNameCase> {};

TEST_P(RegKeyNameLength, IsLimitedAsOnWindows) {
    const KeyNameCase& test = GetParam();
    RegKey parent;
    // The parent is created first, so the subkey count below can check what Create added beneath
    // it.
    const std::string parentPath = scratch_.KeyPath() + (test.nested ? "\\Nested" : "");
    ASSERT_EQ(parent.Create(CurrentUserRoot(), parentPath.c_str()), kRegistrySuccess);
    const std::string name = std::string(test.length, 'k') + (test.nested ? "\\Leaf" : "");
    // A case either passes the full path from the root or passes only the name relative to the
    // parent handle.
    const platform::RegistryKeyHandle base = test.fromRoot ? CurrentUserRoot() : parent.Handle();
    const std::string subkey = test.fromRoot ? parentPath + "\\" + name : name;

    RegKey key;
    // Open runs before Create, so for a legal length nothing exists yet and the answer is
    // not-found.
    const platform::RegistryStatus missing =
        test.status == kRegistrySuccess ? kRegistryNotFound : test.status;
    EXPECT_EQ(key.Open(base, subkey.c_str(), kKeyRead), AsAnswered(missing, subkey));
    const platform::RegistryStatus created = AsAnswered(test.status, subkey);
    EXPECT_EQ(key.Create(base, subkey.c_str()), created);
    EXPECT_EQ(key.Handle() != nullptr, created == kRegistrySuccess);

    // Pre-set to 99, so a call that fills nothing in cannot pass. The count must be 0 after a
    // refusal, showing that no part of the path was created, and 1 after a success.
    std::uint32_t count = 99;
    EXPECT_EQ(platform::CountRegistrySubkeys(parent.Handle(), &count), kRegistrySuccess);
    EXPECT_EQ(count, created == kRegistrySuccess ? 1u : 0u);
    // Reopens the key and reads it back, to show the long name can be reached again and holds what
    // was written.
    if (created == kRegistrySuccess) {
        ASSERT_EQ(key.SetString("name", "long"), kRegistrySuccess);
        RegKey again;
        ASSERT_EQ(again.Open(base, subkey.c_str(), kKeyRead), kRegistrySuccess);
        EXPECT_EQ(ReadName(again), "long");
    }
}

// Each case is named by its own name field.
INSTANTIATE_TEST_SUITE_P(
    Lengths, RegKeyNameLength,
    testing::Values(KeyNameCase{"Length255", 255, false, false, kRegistrySuccess},
                    KeyNameCase{"Length256", 256, false, false, kRegistrySuccess},
                    KeyNameCase{"Length257", 257, false, false, kInvalidParameter},
                    KeyNameCase{"Length1000", 1000, false, false, kInvalidParameter},
                    KeyNameCase{"NestedLength255", 255, true, false, kRegistrySuccess},
                    KeyNameCase{"NestedLength256", 256, true, false, kRegistrySuccess},
                    KeyNameCase{"NestedLength257", 257, true, false, kInvalidParameter},
                    KeyNameCase{"FromRootLength255", 255, false, true, kRegistrySuccess},
                    KeyNameCase{"FromRootLength256", 256, false, true, kRegistrySuccess},
                    KeyNameCase{"FromRootLength257", 257, false, true, kInvalidParameter},
                    KeyNameCase{"FromRootNestedLength255", 255, true, true, kRegistrySuccess},
                    KeyNameCase{"FromRootNestedLength256", 256, true, true, kRegistrySuccess},
                    KeyNameCase{"FromRootNestedLength257", 257, true, true, kInvalidParameter}),
    [](const testing::TestParamInfo<KeyNameCase>& test) { return test.param.name; });

}  // namespace
