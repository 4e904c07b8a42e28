// Telling a parameters file saved as UTF-8 from one in a code page: the bytes of its values.
#include "settings/parameters_encoding.h"

#include <gtest/gtest.h>

namespace {

TEST(LooksLikeUtf8, OnlyWellFormedSequencesBeyondAscii) {
    const struct {
        const char* text;
        bool utf8;
    } cases[] = {
        {"\xC3\x89tudes du Potager", true},          // "Études", as an editor saves it
        {"Encyclop\xC3\xA9\xF0\x9F\x93\x96", true},  // and a character past U+FFFF
        {"\xC3\x83\xE2\x80\xB0tudes", true},         // UTF-8 read once in 1252, saved again
        {"EDITIONS-DU-POTAGER", false},              // ASCII is the same in every code page
        {"", false},
        {"\xC9tudes du Potager", false},  // Windows-1252
        {"\x93\xFA\x96\x7B", false},      // Shift-JIS
        {"caf\xC3", false},               // cut short
        {"\xC0\xAF", false},              // an overlong slash
        {"\xE0\x80\xAF", false},          // the same in three bytes
        {"\xED\xA0\x80", false},          // a surrogate
        {"\xF4\x90\x80\x80", false},      // past U+10FFFF
        {"\xC3\xA9\xE9", false},          // one good sequence does not make the text
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LooksLikeUtf8(c.text), c.utf8) << c.text;
    }
}

}  // namespace
