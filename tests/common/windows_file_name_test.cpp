#include "common/windows_file_name.h"

#include <gtest/gtest.h>

namespace {

struct FileNameCase {
    const char16_t* path;
    bool refused;
};

// The last name of a path decides; folders before it are the caller's own.
const FileNameCase kCases[] = {
    {u"C:\\livres\\lecteur.js", false},
    {u"/tmp/a:b/lecteur.js", false},
    {u"Lancer le livre (0).lnk", false},
    {u"Encyclopédie l'été 100% $HOME.lnk", false},
    {u"C:\\livres\\lecteur:js", true},  // a stream of the file "lecteur"
    {u"C:\\livres\\Mon <livre>?.lnk", true},
    {u"a*b", true},
    {u"a|b", true},
    {u"le \"livre\".lnk", true},
    {u"ligne\nnouvelle", true},
    {u"tab\tulation", true},
    {u"lecteur.js.", true},
    {u"lecteur.js ", true},
    {u"C:\\livres\\", false},  // no name at all: nothing to refuse
};

TEST(WindowsFileName, RefusesWhatWindowsCannotNameAFile) {
    int index = 0;
    for (const FileNameCase& row : kCases) {
        SCOPED_TRACE(testing::Message() << "case " << index++);
        EXPECT_EQ(LastNameWindowsCannotHold(row.path), row.refused);
    }
}

}  // namespace
