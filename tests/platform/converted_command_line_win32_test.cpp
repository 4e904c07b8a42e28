// The Windows command line as the option scanner reads it, in whatever ANSI code page the
// test runs (1252, and 932 in the Japanese Wine state): no character turns into one that
// changes how the line splits, and a value is traced back to the one text it came from.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/win32/converted_command_line.h"
#include "tests/support/install_folder_names.h"

namespace {

std::u16string Utf16(const std::string& utf8) { return std::filesystem::u8path(utf8).u16string(); }

std::size_t CountOf(const std::u16string& text, char character) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), char16_t(character)));
}

std::size_t CountOf(const std::string& text, char character) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), character));
}

TEST(ConvertedCommandLine, NoCharacterBecomesOneThatSplitsTheLine) {
    for (const InstallFolderName& name : InstallFolderNames()) {
        const std::u16string arguments =
            u"-mode 2 -installdirectory \"C:\\Livres\\" + Utf16(name.folder) + u"\" -x 'a'";
        const platform::ConvertedCommandLine line((u"webbook-autorun.exe " + arguments).c_str());
        for (const char character : {'"', '\'', '-', '/', '\\', ' ', '\t'}) {
            EXPECT_EQ(CountOf(line.text(), character), CountOf(arguments, character))
                << name.name << ": " << character;
        }
    }
}

struct NameCase {
    const char16_t* wholeLine;
    const char* text;
};

TEST(ConvertedCommandLine, TheTextFollowsTheProgramNameAsTheRuntimeSkipsIt) {
    const NameCase cases[] = {
        {u"webbook-autorun.exe -mode 2", "-mode 2"},
        {u"\"C:\\Program Files\\w.exe\"  \t-mode 2", "-mode 2"},
        {u"\"C:\\a b\\w\".exe\"x y\" -mode 2", "-mode 2"},
        {u"w.exe", ""},
        {u"\"C:\\never closed -mode 2", ""},
    };
    for (const NameCase& entry : cases) {
        EXPECT_EQ(platform::ConvertedCommandLine(entry.wholeLine).text(), entry.text) << entry.text;
    }
}

// U+0141 and U+015A, which neither code page holds, both read as "?".
TEST(ConvertedCommandLine, AValueIsTracedOnlyToTheOneTextItCameFrom) {
    const platform::ConvertedCommandLine line(
        u"w.exe -installdirectory \"C:\\b\\\u0141\" -parametersfilepath C:\\b\\\u015A "
        u"-rtpfilename \"C:\\b\\\u0141\\r.ini\" -y C:\\b\\\u0141\\r.ini -q 'C:\\b?'");
    std::u16string original;
    bool exact = true;
    // Two values alike in the code page, from different texts: neither can be told.
    EXPECT_FALSE(line.FindValue("C:\\b\\?", &original, &exact));
    // The same text twice is the one text.
    ASSERT_TRUE(line.FindValue("C:\\b\\?\\r.ini", &original, &exact));
    EXPECT_EQ(original, u"C:\\b\\\u0141\\r.ini");
    EXPECT_FALSE(exact);
    ASSERT_TRUE(line.FindValue("C:\\b?", &original, &exact));
    EXPECT_EQ(original, u"C:\\b?");
    EXPECT_TRUE(exact);
    // A value ends where an option or the line may end it, not inside a longer path.
    EXPECT_FALSE(line.FindValue("C:\\b", &original, &exact));
}

// A character beyond U+FFFF is one character: held whole (UTF-8) or read as one "?", never
// as two halves, which would keep such a path from ever counting as exact.
TEST(ConvertedCommandLine, ACharacterBeyondTheBasicPlaneIsOne) {
    const platform::ConvertedCommandLine line(u"w.exe -a C:\\b\\\U0001F4DA");
    EXPECT_TRUE(line.text() == "-a C:\\b\\?" || line.text() == "-a C:\\b\\\xF0\x9F\x93\x9A")
        << line.text();
}

}  // namespace
