#include "tests/support/install_folder_names.h"

#include <filesystem>
#include <stdexcept>

#include "platform/text_conversion.h"
#include "tests/support/code_page_text.h"

const std::vector<InstallFolderName>& InstallFolderNames() {
    // U+FF02 and U+FF0D, fullwidth quotation mark and hyphen, best fit as '"' and '-'.
    static const std::vector<InstallFolderName> names = {
        {"FullwidthQuoteAndHyphens",
         "inst\xEF\xBC\x82 \xEF\xBC\x8DreaderJSpath injected.js \xEF\xBC\x8Dx \xEF\xBC\x82",
         {"inst"}},
        {"FullwidthSolidus", "inst\xEF\xBC\x8Fsous", {"inst/sous"}},
        {"FullwidthReverseSolidus", "inst\xEF\xBC\xBCsous", {"inst/sous"}},
        {"DivisionSlash", "inst\xE2\x88\x95sous", {"inst/sous"}},
        // In code page 932 the yen sign's byte is the backslash's.
        {"YenSign", "inst\xC2\xA5sous", {"inst/sous"}},
        {"PolishLetters", "\xC5\x81\xC3\xB3\x64\xC5\xBA ogr\xC3\xB3\x64", {}},
        {"GreekLetters", "\xCE\x92\xCE\xB9\xCE\xB2\xCE\xBB\xCE\xAF\xCE\xB1", {}},
        {"Emoji", "Livres \xF0\x9F\x93\x9A", {}},
        // Quoted whole, as a book's extractor passes "$INSTDIR": trimming the closing quote's
        // neighbour would name the folder beside it.
        {"EndingInAQuote", "Livre d'", {"Livre d"}},
        {"EndingInAQuoteBeyondTheCodePage", "\xC5\x81ivre d'", {"\xC5\x81ivre d"}},
    };
    return names;
}

void PrintTo(const InstallFolderName& name, std::ostream* output) { *output << name.name; }

const InstallFolderName& InstallFolderNamed(const std::string& name) {
    for (const InstallFolderName& entry : InstallFolderNames()) {
        if (entry.name == name) return entry;
    }
    throw std::invalid_argument("no install folder name " + name);
}

std::string BestFitLookAlike(const std::string& folder) {
    const std::u16string wide = std::filesystem::u8path(folder).u16string();
    std::string ansi;
    if (!platform::WideToAnsi(wide.c_str(), &ansi)) return std::string();
    const std::string lookAlike = AnsiToUtf8(ansi);
    if (lookAlike == folder || lookAlike.find_first_of("?\"*<>|:") != std::string::npos) {
        return std::string();
    }
    return lookAlike;
}
