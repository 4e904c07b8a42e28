#include "setup/javascript_string.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct EscapeCase {
    std::string text;
    std::string contents;
};

class JavaScriptString : public testing::TestWithParam<EscapeCase> {};

TEST_P(JavaScriptString, EscapesOnlyWhatCouldEndTheStringOrTheLine) {
    EXPECT_EQ(JavaScriptStringContents(GetParam().text.c_str()), GetParam().contents);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, JavaScriptString,
    testing::Values(
        // Identifiers and ordinary text, non-ASCII and DEL included, come out byte for byte.
        EscapeCase{"{6B29FC40-CA47-1067-B31D-00DD010662DA}",
                   "{6B29FC40-CA47-1067-B31D-00DD010662DA}"},
        EscapeCase{"Éditions d'été </script> \x7F\x80\xFF",
                   "Éditions d'été </script> \x7F\x80\xFF"},
        EscapeCase{"", ""}, EscapeCase{"a\"b", "a\\\"b"}, EscapeCase{"a\\b", "a\\\\b"},
        EscapeCase{"\\\"", "\\\\\\\""}, EscapeCase{"1\r\n2", "1\\r\\n2"},
        EscapeCase{"\x01\t\x1F ", "\\x01\\x09\\x1F "}));

}  // namespace
