// The posix registry against real hive files in a temporary folder. Where Windows has an
// answer, the expectation is what Wine's registry calls answered for the same call.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/posix/files/file_io.h"
#include "platform/posix/files/file_replacement.h"
#include "platform/posix/registry/hive_model.h"
#include "platform/posix/registry/hive_store.h"
#include "platform/posix/registry/regedit_format.h"
#include "platform/posix/status/system_status.h"
#include "platform/registry.h"
#include "tests/hive/hive_test_support.h"
#include "tests/support/posix/failing_system_calls.h"
#include "tests/support/temporary_folder.h"

namespace {

using namespace platform;

using posix_status::kBadPathname;
using posix_status::kKeyDeleted;
using posix_status::kRegistryCorrupt;
// Access mask passed to Open in the access cases. The cases expect the store to grant it exactly
// what kKeyRead gets: querying and counting pass, setting and deleting are denied.
constexpr std::uint32_t kGenericRead = 0x80000000;

// Names each parameterized instance after its case's name field, so a failure reads as, say,
// open_trailing_backslash rather than an index. It needs only a name member that converts to
// std::string.
template <typename Case>
std::string CaseName(const testing::TestParamInfo<Case>& test) {
    return test.param.name;
}

// A failed stat records a non-fatal failure naming the path and returns the zeroed struct, so the
// mode checks that follow fail instead of crashing.
struct stat Status(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
    return status;
}

// Each test gets a fresh temporary folder, and scope_ points the registry at it for the test's
// life. Member order matters: folder_ is built before scope_ reads its path, and scope_ is
// destroyed first, before the folder goes. Every helper works under the current-user root, whose
// hive is HKEY_CURRENT_USER.reg in that folder.
class HiveStore : public testing::Test {
protected:
    std::string HivePath() const { return folder_.File("HKEY_CURRENT_USER.reg"); }
    std::string HiveText() const { return ReadTextFile(HivePath()); }
    // The side file the store prepares before putting it in place of the hive. Tests check that it
    // is gone after a write and after a refused change.
    std::string TemporaryPath() const {
        return platform::posix_files::TemporaryPathFor(HivePath());
    }

    // Replaces the hive as another program would: a new file put in place.
    void ReplaceHive(const std::string& text) const {
        // Writing a sibling and renaming it over the hive gives the path a new inode in one step.
        // The store can then tell the file changed even when size and time match.
        const std::string next = HivePath() + ".other";
        WriteTextFile(next, text);
        ASSERT_EQ(rename(next.c_str(), HivePath().c_str()), 0);
    }
    // Writes the hive over where it is, as an editor may.
    void WriteHiveInPlace(const std::string& text) const {
        // No O_CREAT, so the hive must already exist. The inode is kept, so only size and
        // modification time can show the change.
        const int file = open(HivePath().c_str(), O_WRONLY | O_TRUNC);
        ASSERT_GE(file, 0);
        // A short write fails the helper fatally, so a test never goes on with a half-written
        // hive.
        ASSERT_EQ(write(file, text.data(), text.size()), static_cast<ssize_t>(text.size()));
        close(file);
    }

    // Creates or opens the path below the current-user root and hands the new handle out through
    // key->out().
    static RegistryStatus Create(const char* path, Key* key) {
        return CreateRegistryKey(CurrentUserRoot(), path, key->out());
    }
    static RegistryStatus Open(const char* path, std::uint32_t access, Key* key) {
        return OpenRegistryKey(CurrentUserRoot(), path, access, key->out());
    }
    // Only success counts as existing. Not found, corrupt and refused paths all read as absent.
    static bool Exists(const char* path) {
        Key key;
        return Open(path, kKeyRead, &key) == kRegistrySuccess;
    }
    // The count starts at 999 so that a failed call leaves a visibly wrong number rather than a
    // lucky zero. Both checks are non-fatal, so the caller goes on with whatever count stands.
    static std::uint32_t Subkeys(const char* path) {
        Key key;
        std::uint32_t count = 999;
        EXPECT_EQ(Open(path, kKeyRead, &key), kRegistrySuccess) << path;
        EXPECT_EQ(CountRegistrySubkeys(key.handle, &count), kRegistrySuccess) << path;
        return count;
    }

    TemporaryFolder folder_;
    RegistryFolderScope scope_{folder_.path().string()};
};

// Odd paths answer as Wine's RegOpenKeyExA and RegCreateKeyExA did: a leading backslash
// is refused, empty levels are skipped.
struct PathCase {
    const char* name;
    // True runs Create, false runs Open with read access.
    bool create;
    const char* path;
    // Expected status. The test also requires a handle exactly when this is success.
    RegistryStatus status;
    const char* existsAfter;  // a key that must exist afterwards, or null
};

// Lets gtest print a case by its name instead of dumping the struct's bytes.
void PrintTo(const PathCase& path, std::ostream* out) { *out << path.name; }

class HiveStorePaths : public HiveStore, public testing::WithParamInterface<PathCase> {};

TEST_P(HiveStorePaths, AnswersAsWindows) {
    Key base;
    // Every case starts from Software\\A\\B, so Software begins with one subkey, A. A successful
    // create adds exactly one more child of Software.
    ASSERT_EQ(Create("Software\\A\\B", &base), kRegistrySuccess);
    const PathCase& path = GetParam();
    Key key;
    const RegistryStatus status =
        path.create ? Create(path.path, &key) : Open(path.path, kKeyRead, &key);
    EXPECT_EQ(status, path.status);
    // A handle comes back exactly when the call succeeds, never on a refusal.
    EXPECT_EQ(key.handle != nullptr, status == kRegistrySuccess);
    if (path.existsAfter != nullptr) {
        EXPECT_TRUE(Exists(path.existsAfter));
    }
    // Nothing else came into being below Software.
    EXPECT_EQ(Subkeys("Software"), path.create && status == kRegistrySuccess ? 2u : 1u);
}

// Open ignores case and skips empty levels from doubled or trailing separators. A leading
// separator is refused. create_trailing_backslash makes Software\\D and create_double_backslash
// makes Software\\E\\F, each one new child of Software. A line break in a name is refused with 87
// and creates nothing, so Software keeps only A.
INSTANTIATE_TEST_SUITE_P(
    Cases, HiveStorePaths,
    testing::Values(
        PathCase{"open", false, "Software\\A\\B", kRegistrySuccess, nullptr},
        PathCase{"open_other_case", false, "sOFTWARE\\a\\b", kRegistrySuccess, nullptr},
        PathCase{"open_missing", false, "Software\\A\\C", kRegistryNotFound, nullptr},
        PathCase{"open_leading_backslash", false, "\\Software\\A", kBadPathname, nullptr},
        PathCase{"open_trailing_backslash", false, "Software\\A\\B\\", kRegistrySuccess, nullptr},
        PathCase{"open_double_backslash", false, "Software\\\\A\\B\\\\", kRegistrySuccess, nullptr},
        PathCase{"create_leading_backslash", true, "\\Software\\C", kBadPathname, nullptr},
        PathCase{"create_trailing_backslash", true, "Software\\D\\", kRegistrySuccess,
                 "Software\\D"},
        PathCase{"create_double_backslash", true, "Software\\E\\\\F", kRegistrySuccess,
                 "Software\\E\\F"},
        PathCase{"create_line_break", true, "Software\\G\nH", 87, nullptr}),
    CaseName<PathCase>);

// Concatenates count copies of piece; a count of zero gives an empty string.
std::string Repeated(const std::string& piece, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += piece;
    return text;
}

// Windows counts a key name's 256 characters in UTF-16 units of the converted name, not
// in bytes of the ANSI (here UTF-8) text.
TEST_F(HiveStore, LimitsAKeyNameInUtf16Units) {
    // Each two-byte UTF-8 sequence is one UTF-16 unit, so 256 fit and 257 do not. Each four-byte
    // sequence beyond U+FFFF needs two units, so 128 of them make 256 units, and one more ASCII
    // letter makes 257. Bytes that are not UTF-8 count one unit each.
    const struct {
        const char* what;
        std::string name;
        RegistryStatus status;
    } cases[] = {
        {"256 two-byte characters", Repeated("\xC3\xA9", 256), kRegistrySuccess},
        {"257 two-byte characters", Repeated("\xC3\xA9", 257), 87},
        {"128 characters beyond U+FFFF", Repeated("\xF0\x9F\x98\x80", 128), kRegistrySuccess},
        {"128 characters beyond U+FFFF and one more", Repeated("\xF0\x9F\x98\x80", 128) + "a", 87},
        {"256 bytes that are not UTF-8", std::string(256, '\xFF'), kRegistrySuccess},
        {"257 bytes that are not UTF-8", std::string(257, '\xFF'), 87},
    };
    // Create and Open must agree on every name. A name refused on create is refused on open with
    // the same status, not reported as missing.
    for (const auto& test : cases) {
        const std::string path = "Software\\" + test.name + "\\Leaf";
        Key key;
        EXPECT_EQ(Create(path.c_str(), &key), test.status) << test.what;
        Key again;
        EXPECT_EQ(Open(path.c_str(), kKeyRead, &again), test.status) << test.what;
    }
    // Three of the six names fit, and each becomes its own child of Software. The three refused
    // ones leave nothing behind, not even a parent level.
    EXPECT_EQ(Subkeys("Software"), 3u);
}

TEST_F(HiveStore, AnEmptyPathOpensTheSameKeyAgain) {
    Key made;
    ASSERT_EQ(Create("Software\\Same", &made), kRegistrySuccess);
    // The value is set through the full-access handle from Create, so later reads can tell whether
    // a reopened handle sees it.
    ASSERT_EQ(SetBytes(made.handle, "v", kRegistryDword, DwordBytes(7)), kRegistrySuccess);

    // Both an empty string and a null path name the key itself.
    for (const char* empty : {"", static_cast<const char*>(nullptr)}) {
        Key again;
        // Reopening gives a distinct handle on the same key. It reads the same value but carries
        // only the read access asked for.
        ASSERT_EQ(OpenRegistryKey(made.handle, empty, kKeyRead, again.out()), kRegistrySuccess);
        EXPECT_NE(again.handle, made.handle);
        EXPECT_EQ(QueryBytes(again.handle, "v").bytes, DwordBytes(7));
        // The new handle has its own access.
        EXPECT_EQ(SetBytes(again.handle, "v", kRegistryDword, DwordBytes(8)),
                  kRegistryAccessDenied);
    }
    // As in Windows, a root opened again is the root handle itself.
    RegistryKeyHandle root = nullptr;
    EXPECT_EQ(OpenRegistryKey(CurrentUserRoot(), "", kKeyRead, &root), kRegistrySuccess);
    // For a root, reopening with an empty path returns the very same root handle, not a copy.
    EXPECT_EQ(root, CurrentUserRoot());
    // Closing a root handle succeeds and leaves the root usable, as the later calls on
    // CurrentUserRoot show.
    EXPECT_EQ(CloseRegistryKey(root), kRegistrySuccess);
    // Creating "" below a root gives a handle of its own, on the root key.
    Key rootKey;
    ASSERT_EQ(Create("", &rootKey), kRegistrySuccess);
    EXPECT_NE(rootKey.handle, CurrentUserRoot());
    EXPECT_EQ(SetBytes(rootKey.handle, "AtRoot", kRegistryDword, DwordBytes(1)), kRegistrySuccess);
    // Value names fold case, so atroot finds AtRoot. A value set through the created handle is
    // seen through the root handle too, since both name the root key.
    EXPECT_EQ(QueryBytes(CurrentUserRoot(), "atroot").bytes, DwordBytes(1));
    // Values of the root key are written under the bare root header line.
    EXPECT_NE(HiveText().find("[HKEY_CURRENT_USER]\r\n\"AtRoot\"=dword:00000001\r\n"),
              std::string::npos);
}

TEST_F(HiveStore, NamesAreCaseBlindAndKeepTheCaseTheyWereMadeWith) {
    Key first;
    ASSERT_EQ(Create("Software\\MixedCase\\Inner", &first), kRegistrySuccess);
    ASSERT_EQ(SetBytes(first.handle, "ValueName", kRegistryDword, DwordBytes(1)), kRegistrySuccess);
    Key second;
    // The differently cased path reuses the existing Software, MixedCase and Inner, and adds only
    // Deep.
    ASSERT_EQ(Create("SOFTWARE\\mixedcase\\INNER\\Deep", &second), kRegistrySuccess);
    // Setting VALUENAME overwrites ValueName instead of adding a second value. The stored name
    // keeps the spelling it was made with, as the text checks below confirm.
    EXPECT_EQ(SetBytes(first.handle, "VALUENAME", kRegistryDword, DwordBytes(2)), kRegistrySuccess);
    EXPECT_EQ(QueryBytes(first.handle, "valuename").bytes, DwordBytes(2));
    // MixedCase holds a single child: the other spelling of Inner did not make a second one.
    EXPECT_EQ(Subkeys("software\\MIXEDCASE"), 1u);

    const std::string text = HiveText();
    EXPECT_NE(text.find("[HKEY_CURRENT_USER\\Software\\MixedCase\\Inner]\r\n"
                        "\"ValueName\"=dword:00000002\r\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("[HKEY_CURRENT_USER\\Software\\MixedCase\\Inner\\Deep]"),
              std::string::npos);
    EXPECT_EQ(text.find("VALUENAME"), std::string::npos);
    EXPECT_EQ(text.find("INNER"), std::string::npos);
}

TEST_F(HiveStore, CountsDirectSubkeysOnly) {
    for (const char* path :
         {"Software\\Top\\A\\Deep\\Deeper", "Software\\Top\\B", "Software\\Top\\C"}) {
        Key key;
        ASSERT_EQ(Create(path, &key), kRegistrySuccess);
    }
    // Top has A, B and C. A's descendants Deep and Deeper count only for their own parents.
    EXPECT_EQ(Subkeys("Software\\Top"), 3u);
    EXPECT_EQ(Subkeys("Software\\Top\\A"), 1u);
    EXPECT_EQ(Subkeys("Software\\Top\\A\\Deep\\Deeper"), 0u);
    // An empty path opens the root, whose one child here is Software.
    EXPECT_EQ(Subkeys(""), 1u);
}

// KEY_QUERY_VALUE guards reading (and counting, as Windows documents; Wine counts
// without it), KEY_SET_VALUE guards setting and deleting.
struct AccessCase {
    const char* name;
    std::uint32_t access;
    // Expected statuses of query, set, delete and subkey count through a handle opened with the
    // case's access mask.
    RegistryStatus query, set, remove, count;
};

void PrintTo(const AccessCase& access, std::ostream* out) { *out << access.name; }

class HiveStoreAccess : public HiveStore, public testing::WithParamInterface<AccessCase> {};

TEST_P(HiveStoreAccess, IsEnforced) {
    const AccessCase& access = GetParam();
    {
        Key made;
        ASSERT_EQ(Create("Software\\Guarded", &made), kRegistrySuccess);
        ASSERT_EQ(SetBytes(made.handle, "v", kRegistryDword, DwordBytes(1)), kRegistrySuccess);
        // A second value gives delete something to remove without touching v, so the query result
        // stays independent of it.
        ASSERT_EQ(SetBytes(made.handle, "gone", kRegistryDword, DwordBytes(1)), kRegistrySuccess);
    }
    // A snapshot of the hive as written with full access, for checking that refused calls leave it
    // byte for byte.
    const std::string before = HiveText();
    Key key;
    ASSERT_EQ(Open("Software\\Guarded", access.access, &key), kRegistrySuccess);
    std::uint32_t count = 0;
    EXPECT_EQ(QueryBytes(key.handle, "v").status, access.query);
    EXPECT_EQ(SetBytes(key.handle, "v", kRegistryDword, DwordBytes(2)), access.set);
    EXPECT_EQ(DeleteRegistryValue(key.handle, "gone"), access.remove);
    EXPECT_EQ(CountRegistrySubkeys(key.handle, &count), access.count);
    // When neither set nor delete is allowed, no call may have rewritten the file, not even with
    // the same content.
    if (access.set != kRegistrySuccess && access.remove != kRegistrySuccess) {
        EXPECT_EQ(HiveText(), before);
    }
    // Whatever the handle may do, a key created below it has full access (as in Wine).
    Key below;
    // A key created below a limited handle gets full access of its own, so the set succeeds even
    // under the empty mask.
    ASSERT_EQ(CreateRegistryKey(key.handle, "Below", below.out()), kRegistrySuccess);
    EXPECT_EQ(SetBytes(below.handle, "v", kRegistryDword, DwordBytes(3)), kRegistrySuccess);
}

// Short aliases keep each access row on one line.
constexpr RegistryStatus kOk = kRegistrySuccess;
constexpr RegistryStatus kDenied = kRegistryAccessDenied;

// key_set_value may change and delete values but may neither read nor count. generic_read behaves
// as key_read. An empty mask allows none of the four calls.
INSTANTIATE_TEST_SUITE_P(
    Masks, HiveStoreAccess,
    testing::Values(AccessCase{"key_read", kKeyRead, kOk, kDenied, kDenied, kOk},
                    AccessCase{"key_set_value", kKeySetValue, kDenied, kOk, kOk, kDenied},
                    AccessCase{"key_all_access", kKeyAllAccess, kOk, kOk, kOk, kOk},
                    AccessCase{"generic_read", kGenericRead, kOk, kDenied, kDenied, kOk},
                    AccessCase{"nothing", 0, kDenied, kDenied, kDenied, kDenied}),
    CaseName<AccessCase>);

TEST_F(HiveStore, AValueLargerThanTheBufferGivesTheSizeItNeeds) {
    Key key;
    ASSERT_EQ(Create("Software\\Sizes", &key), kRegistrySuccess);
    const std::string sixteen = "0123456789abcdef";
    ASSERT_EQ(SetBytes(key.handle, "v", kRegistryBinary, sixteen), kRegistrySuccess);

    std::uint32_t type = 0;
    // With no buffer, the size passed in is not checked against the data: the call succeeds and
    // reports the 16 bytes needed.
    std::uint32_t size = 3;
    EXPECT_EQ(QueryRegistryValue(key.handle, "v", &type, nullptr, &size), kRegistrySuccess);
    EXPECT_EQ(size, 16u);
    // Filled with visible text so the test can see that a too-small query writes nothing into it.
    char buffer[17] = "untouched.......";
    size = 15;
    // The buffer is one byte short at 15. The call gives the more-data status, sets size to the 16
    // needed, still reports the type, and leaves the buffer as it was.
    EXPECT_EQ(QueryRegistryValue(key.handle, "v", &type, buffer, &size), kRegistryMoreData);
    EXPECT_EQ(size, 16u);
    EXPECT_EQ(type, kRegistryBinary);
    EXPECT_EQ(std::string(buffer), "untouched.......");
    size = 16;
    // Exactly 16 suffices. The data carries no terminator, so the comparison takes the 16 bytes
    // explicitly.
    EXPECT_EQ(QueryRegistryValue(key.handle, "v", &type, buffer, &size), kRegistrySuccess);
    EXPECT_EQ(std::string(buffer, 16), sixteen);
    // Only a check that the value is there.
    EXPECT_EQ(QueryRegistryValue(key.handle, "v", nullptr, nullptr, nullptr), kRegistrySuccess);

    size = 5;
    // A missing value leaves size as it was passed, 5.
    EXPECT_EQ(QueryRegistryValue(key.handle, "missing", &type, buffer, &size), kRegistryNotFound);
    EXPECT_EQ(size, 5u);
    // Deleting folds case too: V removes v. A second delete then answers not found.
    EXPECT_EQ(DeleteRegistryValue(key.handle, "V"), kRegistrySuccess);
    EXPECT_EQ(QueryBytes(key.handle, "v").status, kRegistryNotFound);
    EXPECT_EQ(DeleteRegistryValue(key.handle, "v"), kRegistryNotFound);
}

TEST_F(HiveStore, FindsValuesOfAKeyWithManyOfThem) {
    Key key;
    ASSERT_EQ(Create("Software\\Many", &key), kRegistrySuccess);
    // Thirty values, Value0 to Value29. The loop that follows deletes every third one (0, 3, ...,
    // 27, ten in all) through lowercase names.
    for (std::uint32_t i = 0; i < 30; ++i) {
        const std::string name = "Value" + std::to_string(i);
        ASSERT_EQ(SetBytes(key.handle, name.c_str(), kRegistryDword, DwordBytes(i)),
                  kRegistrySuccess);
    }
    for (std::uint32_t i = 0; i < 30; i += 3) {
        ASSERT_EQ(DeleteRegistryValue(key.handle, ("value" + std::to_string(i)).c_str()),
                  kRegistrySuccess);
    }
    // VALUE1 overwrites Value1 with 100. The stored name keeps its first spelling.
    ASSERT_EQ(SetBytes(key.handle, "VALUE1", kRegistryDword, DwordBytes(100)), kRegistrySuccess);
    for (std::uint32_t i = 0; i < 30; ++i) {
        const std::string name = "VALUE" + std::to_string(i);
        const Stored stored = QueryBytes(key.handle, name.c_str());
        if (i % 3 == 0) {
            EXPECT_EQ(stored.status, kRegistryNotFound) << name;
        } else {
            // Each value still present holds its own number, except Value1, which now holds 100.
            EXPECT_EQ(stored.bytes, DwordBytes(i == 1 ? 100 : i)) << name;
        }
    }
    const std::string text = HiveText();
    EXPECT_EQ(text.find("\"Value0\""), std::string::npos);
    // 0x64 is 100. Value1 is still directly followed by Value2, so the overwrite kept the value in
    // its place instead of moving it to the end.
    EXPECT_NE(text.find("\"Value1\"=dword:00000064\r\n\"Value2\"=dword:00000002\r\n"),
              std::string::npos)
        << text;
}

TEST_F(HiveStore, RefusesBadArguments) {
    Key key;
    ASSERT_EQ(Create("Software\\Arguments", &key), kRegistrySuccess);
    // Null data with a nonzero length is refused with 998.
    EXPECT_EQ(SetRegistryValue(key.handle, "v", kRegistryBinary, nullptr, 4), 998);
    // A value name of 16384 characters is refused with 87, while 16383 is accepted.
    EXPECT_EQ(SetRegistryValue(key.handle, std::string(16384, 'n').c_str(), kRegistryDword,
                               "\1\0\0\0", 4),
              87);
    EXPECT_EQ(SetRegistryValue(key.handle, std::string(16383, 'n').c_str(), kRegistryDword,
                               "\1\0\0\0", 4),
              kRegistrySuccess);
    char buffer[4];
    // A data buffer without a size pointer is refused with 87.
    EXPECT_EQ(QueryRegistryValue(key.handle, "v", nullptr, buffer, nullptr), 87);
    Key other;
    // A null parent handle answers 6, and so does closing a null handle.
    EXPECT_EQ(OpenRegistryKey(nullptr, "x", kKeyRead, other.out()), 6);
    EXPECT_EQ(CloseRegistryKey(nullptr), 6);
    // Closing a root handle succeeds and does not invalidate it.
    EXPECT_EQ(CloseRegistryKey(CurrentUserRoot()), kRegistrySuccess);
    RegistryKeyHandle closed = nullptr;
    ASSERT_EQ(OpenRegistryKey(key.handle, "", kKeyRead, &closed), kRegistrySuccess);
    EXPECT_EQ(CloseRegistryKey(closed), kRegistrySuccess);
    // The store recognizes a handle already closed and answers 6 for the second close.
    EXPECT_EQ(CloseRegistryKey(closed), 6);
}

// Each value goes to the file as one line and comes back from a file holding that line
// with its type and bytes: REG_SZ as text only when it is one NUL-terminated line.
struct TypeCase {
    const char* name;
    std::uint32_t type;
    // The exact bytes stored, including any terminating NUL.
    std::string bytes;
    // The value line as the store must write it, without its line ending.
    const char* line;
};

void PrintTo(const TypeCase& type, std::ostream* out) { *out << type.name; }

class HiveStoreTypes : public HiveStore, public testing::WithParamInterface<TypeCase> {};

TEST_P(HiveStoreTypes, RoundTripThroughTheFile) {
    const TypeCase& type = GetParam();
    {
        Key key;
        ASSERT_EQ(Create("Software\\Types", &key), kRegistrySuccess);
        ASSERT_EQ(SetBytes(key.handle, "v", type.type, type.bytes), kRegistrySuccess);
    }
    // Software, made as a parent with no values, gets a header of its own. Every key block ends
    // with a blank line, and the file starts with REGEDIT4 and a blank line.
    EXPECT_EQ(HiveText(), std::string("REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software]\r\n\r\n"
                                      "[HKEY_CURRENT_USER\\Software\\Types]\r\n") +
                              type.line + "\r\n\r\n");

    // A second folder holding only the case's line. The scope switches the store to it, so the
    // value is read back by a fresh parse of text this store never wrote.
    TemporaryFolder other;
    WriteTextFile(other.File("HKEY_CURRENT_USER.reg"),
                  std::string("REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Types]\r\n") +
                      type.line + "\r\n");
    // Declared after other, so it is undone before that folder is removed.
    const RegistryFolderScope otherScope(other.path().string());
    Key key;
    ASSERT_EQ(Open("Software\\Types", kKeyRead, &key), kRegistrySuccess);
    const Stored stored = QueryBytes(key.handle, "v");
    EXPECT_EQ(stored.status, kRegistrySuccess);
    EXPECT_EQ(stored.type, type.type);
    EXPECT_EQ(stored.bytes, type.bytes);
}

// A sixteen-byte binary value holding zero and 0xff bytes. At this length it stays on one hex
// line.
const std::string kSixteen("\xe9\x07\x0c\x00\x06\x00\x0c\x00\x10\x00\x2a\x00\x3b\x00\xff\x03", 16);

// REG_SZ is written as quoted text only when its bytes end in a single NUL and hold no other NUL
// or line break; otherwise it is hex(1). A dword of other than four bytes becomes hex(4). Types 0,
// 2, 7 and unknown ones are always hex(n), with n in hex. The 30-byte binary breaks after 23 bytes
// with a backslash and goes on in an indented line.
INSTANTIATE_TEST_SUITE_P(
    Values, HiveStoreTypes,
    testing::Values(
        TypeCase{"sz", kRegistryString, std::string("text\0", 5), "\"v\"=\"text\""},
        TypeCase{"sz_empty", kRegistryString, std::string("\0", 1), "\"v\"=\"\""},
        TypeCase{"sz_without_nul", kRegistryString, "abc", "\"v\"=hex(1):61,62,63"},
        TypeCase{"sz_no_bytes", kRegistryString, "", "\"v\"=hex(1):"},
        TypeCase{"sz_inner_nul", kRegistryString, std::string("a\0b\0", 4),
                 "\"v\"=hex(1):61,00,62,00"},
        TypeCase{"sz_line_break", kRegistryString, std::string("a\r\nb\0", 5),
                 "\"v\"=hex(1):61,0d,0a,62,00"},
        TypeCase{"binary_16", kRegistryBinary, kSixteen,
                 "\"v\"=hex:e9,07,0c,00,06,00,0c,00,10,00,2a,00,3b,00,ff,03"},
        TypeCase{"binary_empty", kRegistryBinary, "", "\"v\"=hex:"},
        TypeCase{"binary_long", kRegistryBinary, std::string(30, '\x5a'),
                 "\"v\"=hex:5a,5a,5a,5a,5a,5a,5a,5a,5a,5a,5a,5a,5a,5a,5a,5a,5a,5a,5a,5a,5a,"
                 "5a,5a,\\\r\n  5a,5a,5a,5a,5a,5a,5a"},
        TypeCase{"dword", kRegistryDword, DwordBytes(0x12345678), "\"v\"=dword:12345678"},
        TypeCase{"dword_short", kRegistryDword, "\x01\x02\x03", "\"v\"=hex(4):01,02,03"},
        TypeCase{"expand_sz", 2, std::string("%P%\0", 4), "\"v\"=hex(2):25,50,25,00"},
        TypeCase{"multi_sz", 7, std::string("a\0bc\0\0", 6), "\"v\"=hex(7):61,00,62,63,00,00"},
        TypeCase{"none", 0, "", "\"v\"=hex(0):"},
        TypeCase{"odd_type", 0x123, "ab", "\"v\"=hex(123):61,62"}),
    CaseName<TypeCase>);

TEST_F(HiveStore, EscapesNamesAndTextsAndKeepsOtherBytes) {
    // Holds quote, backslash, equals, bracket and at-sign, so every escape a name can need appears
    // at once.
    const std::string name = "say \"hi\" \\ = ] @";
    // Nineteen bytes with the terminating NUL. Quotes and backslashes in text must be escaped like
    // those in names.
    const std::string text = std::string("C:\\dir\\\"q\" = ] [x]\0", 19);
    const std::string french = "Cl\xc3\xa9";
    const std::string utf8Text = std::string("na\xc3\xafve \xe2\x82\xac\0", 11);
    const std::string lineName = "two\nlines\r";
    {
        Key key;
        // The key name's bracket, quote and equals sign are written unescaped in the header line.
        ASSERT_EQ(Create("Software\\Key]With\"Odd=Chars", &key), kRegistrySuccess);
        ASSERT_EQ(SetBytes(key.handle, name.c_str(), kRegistryString, text), kRegistrySuccess);
        ASSERT_EQ(SetBytes(key.handle, french.c_str(), kRegistryString, utf8Text),
                  kRegistrySuccess);
        ASSERT_EQ(SetBytes(key.handle, lineName.c_str(), kRegistryDword, DwordBytes(5)),
                  kRegistrySuccess);
        // A value literally named @ is written quoted, apart from the default value, which is
        // written as bare @.
        ASSERT_EQ(SetBytes(key.handle, "@", kRegistryDword, DwordBytes(6)), kRegistrySuccess);
        // A null name sets the key's default value.
        ASSERT_EQ(SetBytes(key.handle, nullptr, kRegistryString, std::string("def\0", 4)),
                  kRegistrySuccess);
    }
    // Backslashes and quotes are escaped in names and texts. A line feed and carriage return in a
    // name become the escapes \n and \r. UTF-8 bytes are copied through unchanged.
    EXPECT_EQ(HiveText(),
              "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software]\r\n\r\n"
              "[HKEY_CURRENT_USER\\Software\\Key]With\"Odd=Chars]\r\n"
              "\"say \\\"hi\\\" \\\\ = ] @\"=\"C:\\\\dir\\\\\\\"q\\\" = ] [x]\"\r\n"
              "\"Cl\xc3\xa9\"=\"na\xc3\xafve \xe2\x82\xac\"\r\n"
              "\"two\\nlines\\r\"=dword:00000005\r\n"
              "\"@\"=dword:00000006\r\n"
              "@=\"def\"\r\n\r\n");

    // A copy of the file, read by a fresh parse, holds the same bytes.
    TemporaryFolder other;
    WriteTextFile(other.File("HKEY_CURRENT_USER.reg"), HiveText());
    const RegistryFolderScope otherScope(other.path().string());
    Key key;
    // Opened in another case, with the bracketed name parsed back from the header line.
    ASSERT_EQ(Open("software\\KEY]WITH\"ODD=CHARS", kKeyRead, &key), kRegistrySuccess);
    EXPECT_EQ(QueryBytes(key.handle, name.c_str()).bytes, text);
    EXPECT_EQ(QueryBytes(key.handle, french.c_str()).bytes, utf8Text);
    // ASCII letters of a name fold even when the name also holds UTF-8 bytes.
    EXPECT_EQ(QueryBytes(key.handle, "CL\xc3\xa9").bytes, utf8Text);
    EXPECT_EQ(QueryBytes(key.handle, lineName.c_str()).bytes, DwordBytes(5));
    EXPECT_EQ(QueryBytes(key.handle, "@").bytes, DwordBytes(6));
    // An empty name reads the default value that was written as @.
    EXPECT_EQ(QueryBytes(key.handle, "").bytes, std::string("def\0", 4));
    // Only ASCII letters fold: É is not é.
    EXPECT_EQ(QueryBytes(key.handle, "Cl\xc3\x89").status, kRegistryNotFound);
}

// Starts with the little-endian byte order mark, then writes each unit low byte first. A character
// beyond U+FFFF in the literal is already two surrogate units and goes out as both.
std::string Utf16Le(const std::u16string& text) {
    std::string bytes = "\xff\xfe";
    for (const char16_t unit : text) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

TEST_F(HiveStore, ReadsTheVersionFiveFormAndWritesRegedit4) {
    WriteTextFile(HivePath(), Utf16Le(u"Windows Registry Editor Version 5.00\r\n\r\n"
                                      u"[HKEY_CURRENT_USER\\Software\\Cl\u00e9]\r\n"
                                      u"@=\"\u00c9t\u00e9 \U0001F600\"\r\n"
                                      u"\"nl\"=\"a\\nb\\\\n\"\r\n"
                                      u"\"exp\"=hex(2):25,00,50,00,25,00,e9,00,00,00\r\n"
                                      u"\"multi\"=hex(7):61,00,00,00,62,00,00,00,00,00\r\n"
                                      u"\"dw\"=dword:0000002a\r\n"
                                      u"\"bin\"=hex:01,02,\\\r\n  03,04\r\n"
                                      u"\"odd\"=hex(123):61,62,63\r\n"));
    {
        Key key;
        // The key name was read from UTF-16 and is found by its UTF-8 form, with the rest of the
        // path in another case.
        ASSERT_EQ(Open("SOFTWARE\\Cl\xc3\xa9", kKeyAllAccess, &key), kRegistrySuccess);
        // The default value's text is stored as UTF-8 with one terminating NUL.
        EXPECT_EQ(QueryBytes(key.handle, nullptr).bytes,
                  std::string("\xc3\x89t\xc3\xa9 \xf0\x9f\x98\x80\0", 11));
        EXPECT_EQ(QueryBytes(key.handle, "nl").bytes, std::string("a\nb\\n\0", 6));
        // hex(2) and hex(7) data in a version-5 file are UTF-16 and are stored converted to UTF-8.
        EXPECT_EQ(QueryBytes(key.handle, "exp").bytes, std::string("%P%\xc3\xa9\0", 6));
        EXPECT_EQ(QueryBytes(key.handle, "multi").bytes, std::string("a\0b\0\0", 5));
        EXPECT_EQ(QueryBytes(key.handle, "dw").bytes, DwordBytes(42));
        EXPECT_EQ(QueryBytes(key.handle, "bin").bytes, "\x01\x02\x03\x04");
        // Data of an unknown type is kept as raw bytes, with its type number kept alongside.
        EXPECT_EQ(QueryBytes(key.handle, "odd").bytes, "abc");
        EXPECT_EQ(QueryBytes(key.handle, "odd").type, 0x123u);
        // A change makes the store write the file again, this time in its own form.
        ASSERT_EQ(SetBytes(key.handle, "new", kRegistryDword, DwordBytes(1)), kRegistrySuccess);
    }
    const std::string text = HiveText();
    // The written file starts with the REGEDIT4 header, not the version-5 one or a byte order
    // mark.
    EXPECT_EQ(text.rfind("REGEDIT4\r\n\r\n", 0), 0u) << text;
    // nl now holds a line feed, so it can no longer be a quoted text line and is written as
    // hex(1).
    EXPECT_NE(text.find("\"nl\"=hex(1):61,0a,62,5c,6e,00\r\n"), std::string::npos) << text;
    // The expandable string goes out as its UTF-8 bytes, not the UTF-16 ones it was read from.
    EXPECT_NE(text.find("\"exp\"=hex(2):25,50,25,c3,a9,00\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\"new\"=dword:00000001\r\n"), std::string::npos) << text;
}

// A hive whose key lines cannot be read is never written over: every call reports it and
// the file keeps its bytes.
struct BadCase {
    const char* name;
    std::string content;
};

void PrintTo(const BadCase& bad, std::ostream* out) { *out << bad.name; }

// A valid hive. Cutting it at 30 bytes ends inside the key line, at 60 inside the quoted UserID
// text, and 6 bytes short of its end right after the continuation backslash.
const std::string kGood =
    "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Book]\r\n\"UserID\"=\"{12345678}\"\r\n"
    "\"TimeStamp\"=hex:01,02,03,\\\r\n  04\r\n";

// sizeof less one keeps the NUL inside the quoted text and drops only the array's own terminator.
const char kNulInText[] = "REGEDIT4\r\n[HKEY_CURRENT_USER]\r\n\"a\"=\"b\0c\"\r\n";

// 4096 bytes from a fixed-seed linear congruential step, keeping bits 16 to 23 of each state.
// Every run gets the same bytes, so a failure can be repeated.
std::string Junk() {
    std::string junk;
    std::uint32_t state = 12345;
    for (int i = 0; i < 4096; ++i) {
        state = state * 1103515245 + 12345;
        junk.push_back(static_cast<char>(state >> 16));
    }
    return junk;
}

class HiveStoreBadFiles : public HiveStore, public testing::WithParamInterface<BadCase> {};

TEST_P(HiveStoreBadFiles, AreReportedAndLeftAsTheyAre) {
    Key early;
    // The handle is opened while the hive is valid; the file is then replaced beneath it.
    ASSERT_EQ(Create("Software\\Book", &early), kRegistrySuccess);
    ReplaceHive(GetParam().content);
    const std::string before = HiveText();

    Key key;
    EXPECT_EQ(Open("Software\\Book", kKeyRead, &key), kRegistryCorrupt);
    EXPECT_EQ(Create("Software\\Other", &key), kRegistryCorrupt);
    // A refused create hands out no handle.
    EXPECT_EQ(key.handle, nullptr);
    std::uint32_t count = 0;
    EXPECT_EQ(CountRegistrySubkeys(CurrentUserRoot(), &count), kRegistryCorrupt);
    EXPECT_EQ(QueryBytes(CurrentUserRoot(), "x").status, kRegistryCorrupt);
    EXPECT_EQ(SetBytes(CurrentUserRoot(), "x", kRegistryDword, DwordBytes(1)), kRegistryCorrupt);
    EXPECT_EQ(QueryBytes(early.handle, "UserID").status, kRegistryCorrupt);
    EXPECT_EQ(SetBytes(early.handle, "x", kRegistryDword, DwordBytes(1)), kRegistryCorrupt);
    EXPECT_EQ(DeleteRegistryValue(early.handle, "UserID"), kRegistryCorrupt);

    // Comparing with == inside EXPECT_TRUE keeps a ten-megabyte text out of the failure message.
    EXPECT_TRUE(HiveText() == before) << "the file was changed";
    // A refused change leaves no temporary file either.
    EXPECT_FALSE(std::filesystem::exists(TemporaryPath()));
}

// An empty file is corrupt, not an empty registry. The header must match exactly, and big-endian
// UTF-16 is refused. Lines of 10 << 20 bytes are refused. Keys must belong to this root and stand
// in the store's order: Alpha after Book is out of order.
INSTANTIATE_TEST_SUITE_P(
    Files, HiveStoreBadFiles,
    testing::Values(BadCase{"empty", ""}, BadCase{"cut_in_the_header", "REGEDI"},
                    BadCase{"cut_in_a_key_line", kGood.substr(0, 30)},
                    BadCase{"cut_in_a_text", kGood.substr(0, 60)},
                    BadCase{"cut_in_a_continued_hex", kGood.substr(0, kGood.size() - 6)},
                    BadCase{"binary_junk", Junk()},
                    BadCase{"junk_after_the_header", "REGEDIT4\r\n" + Junk()},
                    BadCase{"nul_in_a_text", std::string(kNulInText, sizeof kNulInText - 1)},
                    BadCase{"ten_megabyte_line",
                            "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software]\r\n\"a\"=\"" +
                                std::string(10 << 20, 'x')},
                    BadCase{"ten_megabyte_junk_line", std::string(10 << 20, 'x')},
                    BadCase{"wrong_header", "REGEDIT5\r\n\r\n[HKEY_CURRENT_USER\\Software]\r\n"},
                    BadCase{"ini_file", "[Software]\r\nUserID=1\r\n"},
                    BadCase{"value_before_any_key", "REGEDIT4\r\n\"a\"=\"b\"\r\n"},
                    BadCase{"key_of_another_root",
                            "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Software]\r\n\"a\"=\"b\"\r\n"},
                    BadCase{"key_out_of_order",
                            "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software]\r\n\r\n"
                            "[HKEY_CURRENT_USER\\Software\\Book]\r\n\"a\"=dword:00\r\n\r\n"
                            "[HKEY_CURRENT_USER\\Software\\Alpha]\r\n\r\n"},
                    BadCase{"utf16_big_endian", std::string("\xfe\xff\0R\0E\0G", 8)}),
    CaseName<BadCase>);

// Values are read where a call looks: damaged values answer kRegistryCorrupt for their own
// key, other keys still answer, and no change is made to a file that does not read whole.
class HiveStoreBadValues : public HiveStore, public testing::WithParamInterface<BadCase> {};

TEST_P(HiveStoreBadValues, TakeTheirKeyAndEveryChange) {
    // Times in whole seconds: the files put in place are still in their second at every
    // look, so the store compares them again each time, and its word must hold meanwhile.
    FailingSystemCalls calls;
    calls.KeepTimesInWholeSeconds();
    Key software;
    // Gives a handle on Software, made while the hive is still the store's own.
    ASSERT_EQ(Create("Software", &software), kRegistrySuccess);
    // Software has value s, Book holds the case's damaged line, and Other follows with a sound
    // value.
    ReplaceHive(
        "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software]\r\n\"s\"=dword:00000001\r\n\r\n"
        "[HKEY_CURRENT_USER\\Software\\Book]\r\n" +
        GetParam().content + "\r\n[HKEY_CURRENT_USER\\Software\\Other]\r\n\"o\"=\"fine\"\r\n\r\n");
    const std::string before = HiveText();

    // Software's and Other's values read although Book is damaged, since values are parsed only
    // for the key being looked at.
    EXPECT_EQ(QueryBytes(software.handle, "s").bytes, DwordBytes(1));
    Key other;
    // Creating an existing key reads only its own lines and succeeds.
    ASSERT_EQ(Create("Software\\Other", &other), kRegistrySuccess);
    EXPECT_EQ(QueryBytes(other.handle, "o").bytes, std::string("fine\0", 5));
    // Both children are counted; key lines alone give the count.
    EXPECT_EQ(Subkeys("Software"), 2u);

    Key book;
    // Book's own values do not read, so opening it answers corrupt.
    EXPECT_EQ(Open("Software\\Book", kKeyRead, &book), kRegistryCorrupt);
    // Once one key does not read, the file is no hive until it changes.
    EXPECT_EQ(QueryBytes(other.handle, "o").status, kRegistryCorrupt);
    // Putting the same text back as a new file makes a change the store sees. The set is still
    // refused, because a change needs the whole file, and the whole file does not read.
    ReplaceHive(before);
    EXPECT_EQ(SetBytes(other.handle, "o", kRegistryDword, DwordBytes(2)), kRegistryCorrupt);
    ReplaceHive(before);
    Key added;
    EXPECT_EQ(Create("Software\\Added", &added), kRegistryCorrupt);

    EXPECT_TRUE(HiveText() == before) << "the file was changed";
    EXPECT_FALSE(std::filesystem::exists(TemporaryPath()));
}

// hex_continued_past_its_key continues a hex line across a blank line into an indented line that
// is not hex.
INSTANTIATE_TEST_SUITE_P(
    Values, HiveStoreBadValues,
    testing::Values(BadCase{"short_dword", "\"a\"=dword:00\r\n"},
                    BadCase{"bad_hex", "\"a\"=hex:0g\r\n"},
                    BadCase{"cut_text", "\"a\"=\"unclosed\r\n"},
                    BadCase{"nul_in_a_text", std::string("\"a\"=\"b\0c\"\r\n", 10)},
                    BadCase{"hex_continued_past_its_key", "\"a\"=hex:01,\\\r\n\r\n  0g\r\n"}),
    CaseName<BadCase>);

// The file's last line is read to its end before any change: junk after a value's data
// there, where no key line follows to end it, leaves the file as it is.
TEST_F(HiveStore, JunkAfterTheLastValueRefusesEveryChange) {
    // Zed's last value has junk after its digits, and no key line follows to end it.
    ReplaceHive(
        "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software]\r\n\r\n"
        "[HKEY_CURRENT_USER\\Software\\Book]\r\n\"a\"=dword:00000001\r\n\r\n"
        "[HKEY_CURRENT_USER\\Software\\Zed]\r\n\"v\"=dword:00000001zz\r\n");
    const std::string before = HiveText();
    Key book;
    // Opening Book reads only Book's lines, so the junk further on does not stop it.
    ASSERT_EQ(Create("Software\\Book", &book), kRegistrySuccess);
    // A change reads the file to its end first, finds the junk, and writes nothing.
    EXPECT_EQ(SetBytes(book.handle, "a", kRegistryDword, DwordBytes(2)), kRegistryCorrupt);
    EXPECT_TRUE(HiveText() == before) << HiveText();
}

TEST_F(HiveStore, AMissingFolderIsAnEmptyRegistryUntilTheFirstWrite) {
    // A folder two levels below the temporary one, neither level existing yet.
    const std::string folder = folder_.File("not/yet");
    const RegistryFolderScope scope(folder);
    Key key;
    // A missing folder reads as an empty registry: not found, never corrupt.
    EXPECT_EQ(Open("Software", kKeyRead, &key), kRegistryNotFound);
    EXPECT_EQ(QueryBytes(CurrentUserRoot(), "x").status, kRegistryNotFound);
    // Reading creates nothing on disk.
    EXPECT_FALSE(std::filesystem::exists(folder_.File("not")));

    // The first write makes both folder levels and the hive file.
    ASSERT_EQ(Create("Software\\First", &key), kRegistrySuccess);
    // Folders are made 0700 and the hive file 0600.
    EXPECT_EQ(Status(folder_.File("not")).st_mode & 0777, 0700u);
    EXPECT_EQ(Status(folder).st_mode & 0777, 0700u);
    EXPECT_EQ(Status(folder + "/HKEY_CURRENT_USER.reg").st_mode & 0777, 0600u);
    // Each root has its own file, which is made only when that root is written.
    EXPECT_FALSE(std::filesystem::exists(folder + "/HKEY_CLASSES_ROOT.reg"));

    // The other root has a hive of its own.
    Key classes;
    ASSERT_EQ(CreateRegistryKey(ClassesRoot(), ".7xe", classes.out()), kRegistrySuccess);
    ASSERT_EQ(SetBytes(classes.handle, nullptr, kRegistryString, std::string("7xefile\0", 8)),
              kRegistrySuccess);
    EXPECT_EQ(ReadTextFile(folder + "/HKEY_CLASSES_ROOT.reg"),
              "REGEDIT4\r\n\r\n[HKEY_CLASSES_ROOT\\.7xe]\r\n@=\"7xefile\"\r\n\r\n");
    // A key of the classes root is not visible under the current-user root.
    EXPECT_EQ(Open(".7xe", kKeyRead, &key), kRegistryNotFound);
}

TEST_F(HiveStore, AKeyKeepsItsFolderAndARootFollowsTheEnvironment) {
    Key first;
    ASSERT_EQ(Create("Software\\InFirst", &first), kRegistrySuccess);
    TemporaryFolder second;
    // From here on, lookups from a root go to the second folder.
    const RegistryFolderScope secondScope(second.path().string());
    // The root now looks in the second folder, which has no such key.
    EXPECT_FALSE(Exists("Software\\InFirst"));
    // A handle keeps the folder it was opened in, so writes through it still go to the first hive.
    ASSERT_EQ(SetBytes(first.handle, "v", kRegistryDword, DwordBytes(1)), kRegistrySuccess);
    Key below;
    ASSERT_EQ(CreateRegistryKey(first.handle, "Below", below.out()), kRegistrySuccess);
    // HiveText reads the first folder's file, which now holds the new key.
    EXPECT_NE(HiveText().find("[HKEY_CURRENT_USER\\Software\\InFirst\\Below]"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(second.File("HKEY_CURRENT_USER.reg")));
}

TEST_F(HiveStore, SeesChangesMadeByOthersAndParsesOnlyThen) {
    Key key;
    ASSERT_EQ(Create("Software\\Seen", &key), kRegistrySuccess);
    ASSERT_EQ(SetBytes(key.handle, "v", kRegistryString, std::string("one\0", 4)),
              kRegistrySuccess);

    // Our own write needs no parse to be read back, nor do later reads.
    const std::uint64_t parses = posix_registry::ParseCount();
    // The store's own write is already known to it, so a hundred reads make no parse.
    for (int i = 0; i < 100; ++i) ASSERT_EQ(QueryBytes(key.handle, "v").status, kRegistrySuccess);
    EXPECT_EQ(posix_registry::ParseCount(), parses);

    // Same size, same modification time, another inode: still seen.
    const std::string text = HiveText();
    const struct stat old = Status(HivePath());
    std::string changed = text;
    changed.replace(changed.find("\"one\""), 5, "\"two\"");
    // one and two have the same length, so the replaced file keeps its size.
    ReplaceHive(changed);
    const timespec times[2] = {old.st_mtim, old.st_mtim};
    // Putting the old modification time back leaves only the new inode to show the change.
    ASSERT_EQ(utimensat(AT_FDCWD, HivePath().c_str(), times, 0), 0);
    EXPECT_EQ(QueryBytes(key.handle, "v").bytes, std::string("two\0", 4));
    // Exactly one parse for the change made by the other program.
    EXPECT_EQ(posix_registry::ParseCount(), parses + 1);

    // Written in place, same size: the modification time tells.
    std::string third = changed;
    third.replace(third.find("\"two\""), 5, "\"six\"");
    // Same size and same inode; only the new modification time can show this change.
    WriteHiveInPlace(third);
    EXPECT_EQ(QueryBytes(key.handle, "v").bytes, std::string("six\0", 4));

    // Another program deleted the key.
    ReplaceHive("REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software]\r\n");
    EXPECT_EQ(QueryBytes(key.handle, "v").status, kKeyDeleted);
    EXPECT_EQ(SetBytes(key.handle, "v", kRegistryDword, DwordBytes(1)), kKeyDeleted);
    std::uint32_t count = 0;
    EXPECT_EQ(CountRegistrySubkeys(key.handle, &count), kKeyDeleted);
    Key below;
    // Every call through the stale handle answers key-deleted, even create below it.
    EXPECT_EQ(CreateRegistryKey(key.handle, "Below", below.out()), kKeyDeleted);
    // None of the refused calls wrote the file.
    EXPECT_EQ(HiveText(), "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software]\r\n");
}

// The keys and values a run adds go into the text it read, which the store then writes: the
// file is read once. Only a change larger than the room kept for them is read back.
TEST_F(HiveStore, ReadsTheFileOnceForTheChangesOfARun) {
    Key software;
    ASSERT_EQ(Create("Software", &software), kRegistrySuccess);
    // A hundred sibling keys, book100 to book199, each with one dword value.
    std::string bytes = "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software]\r\n\r\n";
    // Brothers in the store's order, as the store writes them.
    for (int book = 100; book < 200; ++book) {
        bytes += "[HKEY_CURRENT_USER\\Software\\book" + std::to_string(book) +
                 "]\r\n\"n\"=dword:00000001\r\n\r\n";
    }
    ReplaceHive(bytes);
    const std::uint64_t parses = posix_registry::ParseCount();

    Key book;
    // Makes new and new\\book, both sorting after the book siblings.
    ASSERT_EQ(Create("Software\\new\\book", &book), kRegistrySuccess);
    for (const char* name : {"UserID", "TimeStamp", "ReaderTrack"}) {
        ASSERT_EQ(SetBytes(book.handle, name, kRegistryString, std::string("value\0", 6)),
                  kRegistrySuccess);
    }
    ASSERT_EQ(DeleteRegistryValue(book.handle, "TimeStamp"), kRegistrySuccess);
    // Create, three sets and a delete cost one parse in all.
    EXPECT_EQ(posix_registry::ParseCount(), parses + 1);

    // A 200 KiB value exceeds the room kept for added text, so this write costs one more parse.
    const std::string large(200 * 1024, '\x5a');
    ASSERT_EQ(SetBytes(book.handle, "large", kRegistryBinary, large), kRegistrySuccess);
    EXPECT_EQ(posix_registry::ParseCount(), parses + 2);
    ASSERT_EQ(SetBytes(book.handle, "after", kRegistryDword, DwordBytes(7)), kRegistrySuccess);
    // The large value reads back whole after the write that followed it.
    EXPECT_EQ(QueryBytes(book.handle, "large").bytes, large);

    // What the file holds, read by a whole reading, is every change.
    hive::Hive written("HKEY_CURRENT_USER");
    ASSERT_TRUE(hive::ParseHive(HiveText(), &written).ok);
    const hive::Key* stored = written.Find("Software\\new\\book");
    ASSERT_NE(stored, nullptr);
    // UserID, ReaderTrack, large and after; TimeStamp is gone.
    EXPECT_EQ(stored->values.size(), 4u);
    EXPECT_EQ(stored->FindValue("TimeStamp"), nullptr);
    // Keys the run did not touch keep their values.
    EXPECT_EQ(written.Find("Software\\book199")->FindValue("n")->data, DwordBytes(1));
    EXPECT_EQ(stored->FindValue("after")->data, DwordBytes(7));
}

// A file the store wrote is searched where it lies, on the store's word that its key lines
// are in order; the word no longer stands once the file is written in place, even at the
// same size, so keys another program put out of order are still all found.
TEST_F(HiveStore, TakesItsWordOnKeyOrderOnlyForTheFileItWrote) {
    // Index 0 to 39 gives K10 to K49, so index 5 is K15 and index 30 is K40.
    const auto name = [](int index) {
        return "Software\\K" + std::to_string(10 + index);
    };
    for (int index = 0; index < 40; ++index) {
        Key key;
        ASSERT_EQ(Create(name(index).c_str(), &key), kRegistrySuccess);
        ASSERT_EQ(SetBytes(key.handle, "n", kRegistryDword, DwordBytes(index)), kRegistrySuccess);
    }
    {
        posix_files::FileDescriptor file;
        posix_files::FileIdentity identity;
        ASSERT_EQ(posix_files::OpenRegularFile(HivePath(), &file, &identity), 0);
        // If the stamp does not stand, a probe tells whether the file system keeps user attributes
        // at all. If it does not, the test is skipped; otherwise the store failed to stamp its
        // file.
        if (!posix_files::StampStands(file.get(), posix_registry::kKeyOrderStamp, identity)) {
            const int error = posix_files::StampFile(file.get(), "user.webbook-autorun.probe");
            if (error == ENOTSUP) GTEST_SKIP() << "the file system keeps no user attributes";
            FAIL() << "the store's file is not stamped: " << std::strerror(error);
        }
    }

    // K15 and K40 change places in the file, written over in place.
    std::string text = HiveText();
    // Both names have the same length, so swapping them keeps the file's size.
    const std::size_t early = text.find("\\K15]");
    const std::size_t late = text.find("\\K40]");
    text.replace(early, 4, "\\K40");
    text.replace(late, 4, "\\K15");
    // Written in place, so the inode stays; only the changed modification time voids the stamp.
    WriteHiveInPlace(text);
    for (int index = 0; index < 40; ++index) {
        Key key;
        ASSERT_EQ(Open(name(index).c_str(), kKeyRead, &key), kRegistrySuccess) << name(index);
        // The key names swapped but the values stayed, so K15 now reads 30 and K40 reads 5.
        const int stored = index == 5 ? 30 : index == 30 ? 5 : index;
        EXPECT_EQ(QueryBytes(key.handle, "n").bytes, DwordBytes(stored)) << name(index);
    }
    // All 40 keys are found although their lines are out of order.
    EXPECT_EQ(Subkeys("Software"), 40u);
}

// On a file system that keeps times only to the second, another program may write the
// hive in place within the second of the last write, at the same size: neither the hive
// held in memory nor the store's word on key order may pass for the file then.
struct TickCase {
    const char* name;
    bool lastWriteIsTheStores;  // else another program's, which the store has read
};

class HiveStoreWithinATick : public HiveStore, public testing::WithParamInterface<TickCase> {};

TEST_P(HiveStoreWithinATick, SeesAWriteInPlace) {
    FailingSystemCalls calls;
    calls.KeepTimesInWholeSeconds();
    calls.SyncAtOnce();
    // Keys of their own for each try, since a slow machine may let a second pass between
    // the two writes; what the store answers must hold either way.
    const auto writeTwice = [&](const std::string& keys, bool* withinASecond) {
        // Key names for this try, under their own parent so tries do not collide.
        const auto name = [&keys](int index) { return keys + "\\K" + std::to_string(10 + index); };
        for (int index = 0; index < 40; ++index) {
            Key key;
            ASSERT_EQ(Create(name(index).c_str(), &key), kRegistrySuccess);
            ASSERT_EQ(SetBytes(key.handle, "n", kRegistryDword, DwordBytes(index)),
                      kRegistrySuccess);
        }
        Key first;
        // Opened before the timed writes; its later reads must reflect whichever write came last.
        ASSERT_EQ(Open(name(0).c_str(), kKeyAllAccess, &first), kRegistrySuccess);

        // Both writes early in one second, past the lag of the coarse clock that files read.
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        // Sleeps to 20 ms past the next second. For example, at 0.3 s into a second it sleeps 0.72
        // s.
        std::this_thread::sleep_for(std::chrono::nanoseconds(1000000000 - now.tv_nsec + 20000000));
        clock_gettime(CLOCK_REALTIME, &now);
        if (GetParam().lastWriteIsTheStores) {
            ASSERT_EQ(SetBytes(first.handle, "n", kRegistryDword, DwordBytes(99)),
                      kRegistrySuccess);
            // Its own write it need not read again, even so.
            calls.Reset();
            EXPECT_EQ(QueryBytes(first.handle, "n").bytes, DwordBytes(99));
            const std::vector<SystemCall> reads = calls.calls();
            // The query may read neither the whole file nor any part of it.
            EXPECT_EQ(std::count(reads.begin(), reads.end(), SystemCall::kRead) +
                          std::count(reads.begin(), reads.end(), SystemCall::kReadAt),
                      0);
        } else {
            std::string text = HiveText();
            const std::size_t value = text.find("dword:00000000", text.find(name(0) + "]"));
            // 0x63 is 99. The digits keep their width, so the file keeps its size.
            text.replace(value, 14, "dword:00000063");
            WriteHiveInPlace(text);
            // The store sees the other program's in-place write of 99.
            ASSERT_EQ(QueryBytes(first.handle, "n").bytes, DwordBytes(99));
        }
        // K15 and K40 change places.
        std::string text = HiveText();
        // Swaps the headers of the sixth and thirty-first keys, which have names of equal length.
        const std::size_t early = text.find(name(5) + "]");
        const std::size_t late = text.find(name(30) + "]");
        text.replace(early, name(5).size(), name(30));
        text.replace(late, name(30).size(), name(5));
        // The second in-place write, meant to fall within the same second as the first.
        WriteHiveInPlace(text);
        *withinASecond = Status(HivePath()).st_mtim.tv_sec == now.tv_sec;

        // Read once more, and then only compared while its second lasts.
        const std::uint64_t parses = posix_registry::ParseCount();
        for (int index = 0; index < 40; ++index) {
            Key key;
            ASSERT_EQ(Open(name(index).c_str(), kKeyRead, &key), kRegistrySuccess)
                << name(index);
            // Key 0 holds 99 from the first write. The swapped keys read each other's values.
            const int stored = index == 0 ? 99 : index == 5 ? 30 : index == 30 ? 5 : index;
            EXPECT_EQ(QueryBytes(key.handle, "n").bytes, DwordBytes(stored)) << name(index);
        }
        EXPECT_EQ(Subkeys(keys.c_str()), 40u);
        // One parse covers all 40 lookups, and later looks only compare the file while its second
        // lasts.
        EXPECT_EQ(posix_registry::ParseCount(), parses + 1);
    };
    bool withinASecond = false;
    // Up to three tries, stopping at the first where both writes fell within one second.
    for (int attempt = 0; attempt < 3 && !withinASecond; ++attempt) {
        writeTwice("Software\\Try" + std::to_string(attempt), &withinASecond);
        // An ASSERT inside the lambda returns only from the lambda, so a fatal failure is checked
        // here.
        if (HasFatalFailure()) return;
    }
    EXPECT_TRUE(withinASecond) << "no try wrote twice within one second";
}

INSTANTIATE_TEST_SUITE_P(LastWrite, HiveStoreWithinATick,
                         testing::Values(TickCase{"the_stores", true},
                                         TickCase{"another_programs", false}),
                         CaseName<TickCase>);

// Only where a lookup looks: a file the store stamped gets reads at offsets, never a read
// of the whole; once written over in place it is read whole again.
TEST_F(HiveStore, ReadsAFileItStampedOnlyWhereALookupLooks) {
    // A hive as the store writes it, of about 1 MB, stamped as the store stamps its files.
    hive::Hive books("HKEY_CURRENT_USER");
    // 20000 keys under Software\\Books, about 1 MB as the store writes them.
    for (int book = 0; book < 20000; ++book) {
        bool created = false;
        books.Create(hive::SplitKeyPath("Software\\Books\\book" + std::to_string(book)),
                     &created)
            ->SetValue("n", kRegistryDword, DwordBytes(book));
    }
    const std::string text = hive::WriteHive(books);
    const std::string copy = HivePath() + ".copy";
    // Written and stamped under another name, then renamed into place, so the hive appears with
    // its stamp already on it.
    WriteTextFile(copy, text);
    {
        posix_files::FileDescriptor file;
        ASSERT_EQ(posix_files::OpenFile(copy, O_RDONLY | O_CLOEXEC, 0, &file), 0);
        const int error = posix_files::StampFile(file.get(), posix_registry::kKeyOrderStamp);
        if (error == ENOTSUP) GTEST_SKIP() << "the file system keeps no user attributes";
        ASSERT_EQ(error, 0) << std::strerror(error);
    }
    ASSERT_EQ(rename(copy.c_str(), HivePath().c_str()), 0);

    // Counts whole-file reads and reads at offsets made by a single lookup.
    const auto readsOfALookup = [](std::size_t* wholeReads, std::size_t* readsAt) {
        FailingSystemCalls calls;
        EXPECT_TRUE(Exists("Software\\Books\\book1234"));
        *wholeReads = std::count(calls.calls().begin(), calls.calls().end(), SystemCall::kRead);
        *readsAt = std::count(calls.calls().begin(), calls.calls().end(), SystemCall::kReadAt);
    };
    std::size_t wholeReads = 0;
    std::size_t readsAt = 0;
    readsOfALookup(&wholeReads, &readsAt);
    EXPECT_EQ(wholeReads, 0u);
    // The stamped file is searched at offsets only.
    EXPECT_GT(readsAt, 0u);
    // Far fewer pages than the file has.
    EXPECT_LT(readsAt * 4096, text.size() / 16);

    // The same bytes written in place still void the stamp, so the next lookup reads the whole
    // file.
    WriteHiveInPlace(text);
    readsOfALookup(&wholeReads, &readsAt);
    EXPECT_GT(wholeReads, 0u);
    EXPECT_EQ(readsAt, 0u);
}

// A hive whose key lines look in order where the search looks, but that read whole hold a
// key the search misses: edited by hand with an indented key line, or edited in place under
// a stamp that still stands (same size, modification time put back). A run that makes the
// reader's identifier only when it finds none must keep the one stored.
struct MisreadCase {
    const char* name;
    bool stamped;
};

class HiveStoreMisread : public HiveStore, public testing::WithParamInterface<MisreadCase> {};

TEST_P(HiveStoreMisread, NeverReplacesTheStoredIdentifier) {
    constexpr char kUserData[] = "Software\\Lirado\\UserData";
    // Thirty keys under Software\\A, laid out by the store's own writer.
    hive::Hive model("HKEY_CURRENT_USER");
    for (int book = 0; book < 30; ++book) {
        bool created = false;
        model.Create(hive::SplitKeyPath("Software\\A\\k" + std::to_string(book)), &created)
            ->SetValue("n", kRegistryDword, DwordBytes(book));
    }
    // UserData's header line. Its block below carries ReaderID old and a closing blank line.
    const std::string line = "[HKEY_CURRENT_USER\\" + std::string(kUserData) + "]\r\n";
    const std::string block = line + "\"ReaderID\"=\"old\"\r\n\r\n";
    std::string laidOut = hive::WriteHive(model);
    std::string edited = laidOut;
    // Stamped case: UserData sorts after A and is written last, then its block is moved before A.
    // The file keeps its size but loses its order.
    if (GetParam().stamped) {
        // Stored last in order, then moved first, the file keeping its size.
        bool created = false;
        model.Create(hive::SplitKeyPath(kUserData), &created)
            ->SetValue("ReaderID", kRegistryString, std::string("old", 4));
        laidOut = hive::WriteHive(model);
        edited = laidOut;
        ASSERT_NE(edited.find(block), std::string::npos) << edited;
        edited.erase(edited.find(block), block.size());
        edited.insert(edited.find("[HKEY_CURRENT_USER\\Software\\A]"), block);
        ASSERT_EQ(edited.size(), laidOut.size());
    } else {
        // Unstamped case: the block is appended with its key line indented two spaces.
        edited += "  " + block;
    }
    const std::string copy = HivePath() + ".copy";
    // The ordered layout is written first, so the stamp is set on a file that is truly in order.
    WriteTextFile(copy, laidOut);
    if (GetParam().stamped) {
        posix_files::FileDescriptor file;
        ASSERT_EQ(posix_files::OpenFile(copy, O_RDWR | O_CLOEXEC, 0, &file), 0);
        const int error = posix_files::StampFile(file.get(), posix_registry::kKeyOrderStamp);
        if (error == ENOTSUP) GTEST_SKIP() << "the file system keeps no user attributes";
        ASSERT_EQ(error, 0) << std::strerror(error);
        const struct stat stamped = Status(copy);
        // The edited bytes are written over the stamped file at offset 0; both texts have the same
        // size.
        ASSERT_EQ(pwrite(file.get(), edited.data(), edited.size(), 0),
                  static_cast<ssize_t>(edited.size()));
        const timespec times[2] = {stamped.st_atim, stamped.st_mtim};
        // Putting back the access and modification times lets the stamp still seem to stand.
        ASSERT_EQ(futimens(file.get(), times), 0);
    } else {
        WriteTextFile(copy, edited);
    }
    ASSERT_EQ(rename(copy.c_str(), HivePath().c_str()), 0);

    // As a consent run does: a new identifier only where none is found.
    bool found = false;
    {
        Key key;
        // Found only if both the key and its ReaderID value read.
        found = Open(kUserData, kKeyRead, &key) == kRegistrySuccess &&
                QueryBytes(key.handle, "ReaderID").status == kRegistrySuccess;
    }
    if (!found) {
        Key key;
        if (Create(kUserData, &key) == kRegistrySuccess) {
            SetBytes(key.handle, "ReaderID", kRegistryString, std::string("new", 4));
        }
    }
    // Whether the misread led to a create or not, the store must not have written new.
    EXPECT_EQ(HiveText().find("\"new\""), std::string::npos) << HiveText();
    Key key;
    ASSERT_EQ(Open(kUserData, kKeyRead, &key), kRegistrySuccess);
    // The stored identifier is still old.
    EXPECT_EQ(QueryBytes(key.handle, "ReaderID").bytes, std::string("old", 4));
    // And the next change is made to the whole reading.
    EXPECT_EQ(SetBytes(CurrentUserRoot(), "After", kRegistryDword, DwordBytes(1)),
              kRegistrySuccess);
    // The later change is made to a whole reading of the file, so the old identifier survives it.
    EXPECT_NE(HiveText().find("\"ReaderID\"=\"old\""), std::string::npos) << HiveText();
}

INSTANTIATE_TEST_SUITE_P(Hives, HiveStoreMisread,
                         testing::Values(MisreadCase{"IndentedKeyLineAfterOrderedOnes", false},
                                         MisreadCase{"EditedInPlaceUnderAStandingStamp", true}),
                         CaseName<MisreadCase>);

TEST_F(HiveStore, ALeftoverTemporaryFileDoesNotBlockWrites) {
    Key key;
    ASSERT_EQ(Create("Software\\Leftover", &key), kRegistrySuccess);
    // A temporary file left where the store prepares its writes.
    WriteTextFile(TemporaryPath(), "half a hive from a writer that died");
    // The leftover does not block the write, and the new value reaches the hive.
    ASSERT_EQ(SetBytes(key.handle, "v", kRegistryDword, DwordBytes(9)), kRegistrySuccess);
    EXPECT_NE(HiveText().find("\"v\"=dword:00000009"), std::string::npos);
    // The leftover is gone after the write.
    EXPECT_FALSE(std::filesystem::exists(TemporaryPath()));
}

}  // namespace
