#pragma once

#include <string>

#include "tests/support/temporary_folder.h"

// The sample book's page as a real browser shows it: headless Chromium loads it (natively,
// and under Wine as a program of the host), runs its scripts, the reader script included,
// and the page's own text is read back.
struct SamplePageReading {
    std::string output;  // all Chromium printed; it names what went wrong
    std::string values;  // the eight "Name = value" lines, values as JSON
    std::string errors;  // the script errors the page caught: "aucune" when none
};

SamplePageReading ReadSamplePageWithChromium(const std::string& pagePath);

// Writes the sample book's page into folder, once as it is, declared UTF-8, and once in
// windows-1252 and declared so; returns both paths.
struct SamplePages {
    std::string utf8;
    std::string windows1252;
};
SamplePages WriteSamplePages(const TemporaryFolder& folder);
