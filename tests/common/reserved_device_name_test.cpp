#include "common/reserved_device_name.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/reserved_device_path.h"
#include "platform/text_conversion.h"
#include "tests/support/code_page_text.h"

namespace {

struct DeviceNameCase {
    const char16_t* path;
    bool device;
};

// Names in characters, the same on both builds whatever the code page.
const DeviceNameCase kCases[] = {
    {u"con", true},
    {u"CON", true},
    {u"C:\\livres\\con.txt", true},
    {u"C:\\livres\\con.txt (0).lnk", true},
    {u"C:\\livres\\Aux.livre", true},
    {u"aux .livre", true},
    {u"nul.", true},
    {u"prn:flux", true},
    {u"/home/marie/livre/lpt1.js", true},
    {u"COM9.lnk", true},
    {u"com0.txt", true},
    {u"LPT0", true},
    {u"com\u00B9.txt", true},
    {u"COM\u00B2", true},
    {u"lpt\u00B3", true},
    {u"CONIN$", true},
    {u"conout$.log", true},
    {u"C:\\livres\\ConOut$ :x", true},
    {u"rapport\\con.ini", true},
    {u"C:\\con\\livre.js", false},  // only the last component counts
    {u"con (0).lnk", false},
    {u"console.js", false},
    {u"cons.txt", false},
    {u" con.txt", false},
    {u"conin", false},
    {u"conout$x", false},
    {u"com10", false},
    {u"com\u00B4", false},           // an acute accent, beside the superscripts
    {u"com\u2116.txt", false},       // what code page 1251 makes of byte B9
    {u"lpt\uFF79", false},           // and code page 932
    {u"\uFF23\uFF2F\uFF2E", false},  // fullwidth letters are other letters
    {u"lpt", false},
    {u"com", false},
    {u"livre.con", false},
    {u"C:\\livres\\", false},
    {u"", false},
};

TEST(ReservedDeviceNameTest, TellsDeviceNamesFromFileNamesByTheirCharacters) {
    for (const DeviceNameCase& testCase : kCases) {
        EXPECT_EQ(NamesReservedDevice(testCase.path), testCase.device)
            << Utf16ToUtf8Text(testCase.path);
    }
}

// The program's paths are in the ANSI code page: each name the code page can hold reads as
// its characters do.
TEST(ReservedDeviceNameTest, ReadsAPathInTheCodePageAsItsCharacters) {
    int tried = 0;
    for (const DeviceNameCase& testCase : kCases) {
        std::string ansi;
        if (!TextInCodePage(testCase.path, &ansi)) continue;
        ++tried;
        EXPECT_EQ(platform::PathNamesReservedDevice(ansi.c_str()), testCase.device)
            << Utf16ToUtf8Text(testCase.path);
    }
    EXPECT_GT(tried, 20);
}

// The superscript one as byte B9 (code page 1252) and as C2 B9 (UTF-8): a device only where
// the code page reads that character; where B9 is a letter (code page 932's katakana, 1251's
// numero sign) or no character at all (UTF-8), a file.
TEST(ReservedDeviceNameTest, TakesASuperscriptByteForADigitOnlyWhereTheCodePageReadsOne) {
    for (const char* bytes : {"COM\xB9", "lpt\xB2.txt", "COM\xC2\xB9", "lpt\xC2\xB3.txt"}) {
        const std::u16string read = platform::AnsiToWideReplacing(bytes);
        const char16_t fourth = read.size() > 3 ? read[3] : u'\0';
        const bool superscript = fourth == u'\u00B9' || fourth == u'\u00B2' || fourth == u'\u00B3';
        EXPECT_EQ(platform::PathNamesReservedDevice(bytes), superscript) << Utf16ToUtf8Text(read);
    }
}

}  // namespace
