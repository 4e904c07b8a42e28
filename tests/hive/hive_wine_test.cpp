// The hive file format against Wine's own registry tools: a hive that the store wrote is
// imported by regedit and read back with reg query, and regedit's export (the version-5
// form, UTF-16) is read by the store. Runs natively, in a Wine environment of its own.
//
// Only ASCII texts here: Wine's ANSI code page is 1252, the store's is UTF-8, so non-ASCII
// bytes would change meaning on the way (the native tests cover them).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/registry.h"
#include "tests/hive/hive_test_support.h"
#include "tests/support/temporary_folder.h"

namespace {

using namespace platform;

// Every key and value this test writes lives below this key of HKEY_CURRENT_USER, and the test
// deletes that subtree in Wine both before importing and at the end.
const char kBase[] = "Software\\WebbookHiveWine";

// Wraps the text in single quotes so the shell passes it on as one argument, byte for byte; each
// embedded single quote becomes '\'' (close, escaped quote, reopen), so it's becomes 'it'\''s'.
std::string ShellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (const char character : text) {
        if (character == '\'') {
            quoted += "'\\''";
        } else {
            quoted += character;
        }
    }
    return quoted + "'";
}

// Runs a command through the shell; returns its exit code and, when asked, its output.
int RunCommand(const std::string& command, std::string* output = nullptr) {
    // Only the command's stdout comes through the pipe; its stderr goes straight to the test's own
    // stderr.
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return -1;
    char buffer[4096];
    std::size_t count;
    // The pipe is read to its end even when no output was asked for, so the command never writes
    // into a pipe whose reader has gone before pclose waits for it.
    while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        if (output != nullptr) output->append(buffer, count);
    }
    const int status = pclose(pipe);
    // pclose gives a wait status: a normal exit yields its code from 0 to 255, while a command
    // ended by a signal yields -1, the same as a failed popen.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int RunWine(const std::vector<std::string>& arguments, std::string* output = nullptr) {
    // Each argument is quoted on its own, so key paths full of backslashes, quotes, '=' and ']'
    // reach the Wine tools unchanged.
    std::string command = ShellQuoted(WINE_ENVIRONMENT_SCRIPT) + " run " + ShellQuoted(WINE_STATE);
    for (const std::string& argument : arguments) command += " " + ShellQuoted(argument);
    return RunCommand(command, output);
}

// Maps an absolute host path onto Wine's Z: drive, which Wine maps to the Unix root by default:
// /tmp/a/b.reg becomes Z:\tmp\a\b.reg.
std::string WindowsPath(const std::string& path) {
    std::string windows = "Z:" + path;
    for (char& character : windows) {
        if (character == '/') character = '\\';
    }
    return windows;
}

// One value the store writes, together with what reg query should print for it and what the store
// should read back from regedit's export.
struct Row {
    const char* key;   // below kBase, "" for kBase itself
    const char* name;  // null for the default value
    std::uint32_t type;
    // The raw value bytes, with any terminating NUL counted as part of them.
    std::string bytes;
    const char* shownType;  // as reg query shows the value
    std::string shownData;
    std::string exported;  // the bytes that come back from regedit's export
};

// Byte i is (i * 37 + 5) mod 256, so the bytes start 5, 42, 79; because 37 is odd, no byte repeats
// within 256 bytes.
std::string Pattern(std::size_t size) {
    std::string bytes;
    for (std::size_t i = 0; i < size; ++i) bytes.push_back(static_cast<char>(i * 37 + 5));
    return bytes;
}

// Gives two upper-case digits per byte with no separators, the form reg query prints REG_BINARY
// data in; for example, byte 0x2A gives 2A.
std::string UpperHex(const std::string& bytes) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (const char byte : bytes) {
        text += kDigits[static_cast<unsigned char>(byte) >> 4];
        // The mask keeps only the low four bits even when char is signed and the byte is negative,
        // so the index always stays between 0 and 15.
        text += kDigits[byte & 0xF];
    }
    return text;
}

std::vector<Row> Rows() {
    // The explicit lengths keep the trailing NUL inside each std::string, which a plain literal
    // would stop before; "hello world\0" makes 12 bytes.
    const std::string sz("hello world\0", 12);
    const std::string escaped("C:\\dir\\\"q\" = ]\0", 15);
    const std::string expand("%TEMP%\\x\0", 9);
    // Holds two strings, "a" and "bc", followed by the empty string that ends a multi-string list.
    const std::string multi("a\0bc\0\0", 6);
    return {
        {"", nullptr, kRegistryString, std::string("default text\0", 13), "REG_SZ", "default text",
         std::string("default text\0", 13)},
        {"", "Plain", kRegistryString, sz, "REG_SZ", "hello world", sz},
        {"", "Escapes \"q\" \\ = ]", kRegistryString, escaped, "REG_SZ", "C:\\dir\\\"q\" = ]",
         escaped},
        {"", "Empty", kRegistryString, std::string(1, '\0'), "REG_SZ", "", std::string(1, '\0')},
        {"", "Number", kRegistryDword, DwordBytes(42), "REG_DWORD", "0x2a", DwordBytes(42)},
        {"", "Stamp", kRegistryBinary, Pattern(16), "REG_BINARY", UpperHex(Pattern(16)),
         Pattern(16)},
        {"", "Long", kRegistryBinary, Pattern(200), "REG_BINARY", UpperHex(Pattern(200)),
         Pattern(200)},
        {"", "NoBytes", kRegistryBinary, "", "REG_BINARY", "", ""},
        {"", "Expand", 2, expand, "REG_EXPAND_SZ", "%TEMP%\\x", expand},
        {"", "Multi", 7, multi, "REG_MULTI_SZ", "a\\0bc", multi},
        // Wine keeps texts as UTF-16 and regedit exports them as text: the missing NUL is
        // shown right but not exported.
        {"", "NoNul", kRegistryString, "abc", "REG_SZ", "abc", std::string("abc\0", 4)},
        // reg query shows no type name or data for a type it does not know.
        {"", "Odd", 0x123, "ab", "(null)", "(null)", "ab"},
        {"Nested\\Deeper", "Inner", kRegistryDword, DwordBytes(7), "REG_DWORD", "0x7",
         DwordBytes(7)},
    };
}

// The empty name stands for kBase itself. The odd-named key holds no values and only checks that
// ']', '"' and '=' survive in key names; Nested exists only as the parent of Nested\Deeper.
const std::vector<std::string> kKeys = {"", "Key]With\"Odd=Chars", "Nested", "Nested\\Deeper"};

// For example, Nested becomes HKEY_CURRENT_USER\Software\WebbookHiveWine\Nested, and the empty
// name gives kBase itself.
std::string FullPath(const std::string& key) {
    return "HKEY_CURRENT_USER\\" + std::string(kBase) + (key.empty() ? "" : "\\" + key);
}

// key -> (name -> "type|data"), from reg query's listing.
using Listing = std::map<std::string, std::map<std::string, std::string>>;

// Splits the output at line feeds and drops a trailing carriage return. A line starting with HKEY_
// opens a key; a line indented by four spaces holds name, type and data separated by four spaces,
// so "    Number    REG_DWORD    0x2a" gives "REG_DWORD|0x2a".
Listing ParseRegQuery(const std::string& output) {
    Listing listing;
    std::string key;
    std::size_t start = 0;
    while (start < output.size()) {
        std::size_t end = output.find('\n', start);
        if (end == std::string::npos) end = output.size();
        std::string line = output.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("HKEY_", 0) == 0) {
            key = line;
            // The key is entered even when it has no values, so keys without values still take
            // part in the comparison.
            listing[key];
        } else if (line.rfind("    ", 0) == 0) {
            const std::string entry = line.substr(4);
            const std::size_t first = entry.find("    ");
            const std::size_t second = entry.find("    ", first + 4);
            const std::string name = entry.substr(0, first);
            const std::string type = entry.substr(first + 4, second - first - 4);
            // When nothing follows the type (NoBytes), there is no second separator, the data
            // becomes empty, and the type takes the rest of the line.
            const std::string data = second == std::string::npos ? "" : entry.substr(second + 4);
            listing[key][name] = type + "|" + data;
        }
    }
    return listing;
}

class HiveAgainstWine : public testing::Test {
protected:
    // Runs once for the whole suite. A missing wine makes every test skip, while a failed start
    // makes every test fail in SetUp.
    static void SetUpTestSuite() {
        if (RunCommand("command -v wine >/dev/null 2>&1") != 0) {
            skipReason_ = "wine is not installed (apt-get install -y wine wine64 xvfb)";
            return;
        }
        std::filesystem::create_directories(WINE_STATE);
        started_ = RunCommand(ShellQuoted(WINE_ENVIRONMENT_SCRIPT) + " start " +
                              ShellQuoted(WINE_STATE)) == 0;
    }
    // Stops the environment only if it started.
    static void TearDownTestSuite() {
        if (started_)
            RunCommand(ShellQuoted(WINE_ENVIRONMENT_SCRIPT) + " stop " + ShellQuoted(WINE_STATE));
    }
    void SetUp() override {
        if (!skipReason_.empty()) GTEST_SKIP() << skipReason_;
        ASSERT_TRUE(started_) << "the Wine environment did not start; see " << WINE_STATE;
    }

    static inline std::string skipReason_;
    static inline bool started_ = false;
};

TEST_F(HiveAgainstWine, RegeditImportsOurHiveAndWeReadItsExport) {
    TemporaryFolder ours;
    {
        // For this block only, the store works in ours; regedit then imports the
        // HKEY_CURRENT_USER.reg file that the block leaves there.
        const RegistryFolderScope scope(ours.path().string());
        for (const std::string& path : kKeys) {
            Key key;
            // For the empty name, the path ends in a backslash, which must open kBase itself.
            ASSERT_EQ(
                CreateRegistryKey(CurrentUserRoot(), (kBase + ("\\" + path)).c_str(), key.out()),
                kRegistrySuccess);
        }
        for (const Row& row : Rows()) {
            Key key;
            ASSERT_EQ(CreateRegistryKey(CurrentUserRoot(),
                                        (kBase + ("\\" + std::string(row.key))).c_str(), key.out()),
                      kRegistrySuccess);
            ASSERT_EQ(SetBytes(key.handle, row.name, row.type, row.bytes), kRegistrySuccess);
        }
    }

    // Clears whatever an earlier run left behind; the exit code is ignored because the key may not
    // exist yet.
    RunWine({"reg", "delete", FullPath(""), "/f"});
    ASSERT_EQ(RunWine({"regedit", "/S", WindowsPath(ours.File("HKEY_CURRENT_USER.reg"))}), 0);
    std::string output;
    ASSERT_EQ(RunWine({"reg", "query", FullPath(""), "/s"}, &output), 0) << output;
    Listing expected;
    // Every key is listed, including the ones that hold no values.
    for (const std::string& path : kKeys) expected[FullPath(path)];
    for (const Row& row : Rows()) {
        expected[FullPath(row.key)][row.name != nullptr ? row.name : "(Default)"] =
            std::string(row.shownType) + "|" + row.shownData;
    }
    EXPECT_EQ(ParseRegQuery(output), expected) << output;

    TemporaryFolder exported;
    const std::string exportPath = exported.File("HKEY_CURRENT_USER.reg");
    ASSERT_EQ(RunWine({"regedit", "/E", WindowsPath(exportPath), FullPath("")}), 0);
    const std::string text = ReadTextFile(exportPath);
    // The file must start with the FF FE byte-order mark followed by "Wind" in UTF-16LE, so the
    // store's reader has to decode the version-5 form.
    ASSERT_EQ(text.substr(0, 10), std::string("\xff\xfeW\0i\0n\0d\0", 10))
        << "regedit did not export the UTF-16 form";
    // From here to the end of the test, the store reads Wine's export instead of its own hive.
    const RegistryFolderScope scope(exported.path().string());
    for (const std::string& path : kKeys) {
        Key key;
        EXPECT_EQ(OpenRegistryKey(CurrentUserRoot(), (kBase + ("\\" + path)).c_str(), kKeyRead,
                                  key.out()),
                  kRegistrySuccess)
            << path;
    }
    for (const Row& row : Rows()) {
        Key key;
        ASSERT_EQ(
            OpenRegistryKey(CurrentUserRoot(), (kBase + ("\\" + std::string(row.key))).c_str(),
                            kKeyRead, key.out()),
            kRegistrySuccess);
        const Stored stored = QueryBytes(key.handle, row.name);
        const std::string name = row.name != nullptr ? row.name : "(default)";
        EXPECT_EQ(stored.status, kRegistrySuccess) << name;
        EXPECT_EQ(stored.type, row.type) << name;
        // The comparison is against the exported bytes, not the written ones: NoNul comes back
        // with a NUL added.
        EXPECT_EQ(stored.bytes, row.exported) << name;
    }
    std::uint32_t count = 0;
    Key base;
    ASSERT_EQ(OpenRegistryKey(CurrentUserRoot(), kBase, kKeyRead, base.out()), kRegistrySuccess);
    ASSERT_EQ(CountRegistrySubkeys(base.handle, &count), kRegistrySuccess);
    // Only Key]With"Odd=Chars and Nested sit directly below kBase, because Deeper lives under
    // Nested.
    EXPECT_EQ(count, 2u);
    RunWine({"reg", "delete", FullPath(""), "/f"});
}

}  // namespace
