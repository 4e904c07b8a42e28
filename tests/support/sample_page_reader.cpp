/*
 * Loads a page in headless Chromium, run as a host program, and pulls the text of two of its
 * elements out of the dumped DOM. The same function also writes the sample page twice, once in
 * UTF-8 and once in windows-1252. ElementText cuts out the text between a start tag and the next
 * end tag after it, then undoes four character entities in a single pass. ReplaceAll makes the
 * encoding swap in WriteSamplePages.
 */
#include "tests/support/sample_page_reader.h"

#include <gtest/gtest.h>

#include "tests/support/host_command.h"
#include "tests/support/test_environment.h"

namespace {

// The text of the element whose start tag is given, without its markup escapes.
std::string ElementText(const std::string& page, const std::string& startTag,
                        const std::string& endTag) {
    // "(missing)" stands in for the text when a tag is absent, so a failed load shows in the
    // compared values.
    const std::size_t start = page.find(startTag);
    if (start == std::string::npos) return "(missing)";
    // The end tag is searched for only after the start tag.
    const std::size_t end = page.find(endTag, start);
    if (end == std::string::npos) return "(missing)";
    std::string escaped = page.substr(start + startTag.size(), end - start - startTag.size());
    std::string text;
    for (std::size_t index = 0; index < escaped.size(); ++index) {
        bool replaced = false;
        // Decodes in one pass, so "&amp;lt;" becomes "&lt;", not "<": "&amp;" yields '&' and
        // scanning resumes after it.
        for (const auto& [entity, character] : {std::pair<std::string, char>{"&lt;", '<'},
                                                {"&gt;", '>'},
                                                {"&amp;", '&'},
                                                {"&quot;", '"'}}) {
            if (escaped.compare(index, entity.size(), entity) == 0) {
                text += character;
                // The loop's own ++index steps past the entity's last character.
                index += entity.size() - 1;
                replaced = true;
                break;
            }
        }
        if (!replaced) text += escaped[index];
    }
    return text;
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    // Searching resumes after the inserted text, so a replacement that holds from is not replaced
    // again: replacing "a" with "aa" in "a" gives "aa".
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
        text.replace(at, from.size(), to);
    }
}

}  // namespace

SamplePageReading ReadSamplePageWithChromium(const std::string& pagePath) {
    // A fresh profile folder for this run, removed when the function returns.
    const TemporaryFolder profile;
    // In the script, $1 is the page path and $2 the profile folder, in the order given. A missing
    // or failing Chromium prints a message instead of the DOM, so output says why values and
    // errors are "(missing)".
    SamplePageReading reading;
    // Bounded: a browser that hangs fails the test instead. The profile is its home too,
    // since Chromium writes crash settings and caches into the home whatever the profile.
    reading.output = HostCommandOutput(
        "command -v chromium >/dev/null || { echo chromium is missing: apt-get install "
        "chromium; exit; }\n"
        "HOME=\"$2\" XDG_CONFIG_HOME=\"$2\" XDG_CACHE_HOME=\"$2\" "
        "timeout -k 5 60 chromium --headless --no-sandbox --disable-gpu --no-first-run "
        "--user-data-dir=\"$2\" --dump-dom \"$1\" 2>/dev/null || echo chromium failed: $?",
        {pagePath, profile.path().string()});
    // The values and errors elements are located by their exact start tags, attributes included.
    reading.values = ElementText(reading.output, "<pre id=\"lecteur\">", "</pre>");
    reading.errors = ElementText(reading.output, "<span id=\"erreurs\">", "</span>");
    return reading;
}

SamplePages WriteSamplePages(const TemporaryFolder& folder) {
    const std::string page = ReadTextFile(TestProgramFolder() + "sample-book-index.html");
    SamplePages pages{folder.File("index.html"), folder.File("index-windows-1252.html")};
    WriteTextFile(pages.utf8, page);
    std::string western = page;
    const std::string utf8Declaration = "<meta charset=\"utf-8\">";
    // EXPECT rather than ASSERT, so the pages are still written and the byte check below still
    // runs.
    EXPECT_NE(western.find(utf8Declaration), std::string::npos);
    ReplaceAll(western, utf8Declaration, "<meta charset=\"windows-1252\">");
    // The UTF-8 two-byte form of 'é' becomes its single windows-1252 byte.
    ReplaceAll(western, "\xC3\xA9", "\xE9");  // the page's one non-ASCII letter
    // Every byte left must be ASCII or that single byte; otherwise the page would not match its
    // windows-1252 declaration.
    for (const char character : western) {
        const auto byte = static_cast<unsigned char>(character);
        EXPECT_TRUE(byte < 0x80 || byte == 0xE9) << "the page holds more than 'é'";
    }
    WriteTextFile(pages.windows1252, western);
    return pages;
}
