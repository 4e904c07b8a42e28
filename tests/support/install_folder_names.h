#pragma once

#include <ostream>
#include <string>
#include <vector>

// Install folder names that an ANSI code page cannot hold, or holds only through a best-fit
// look-alike that is a quote, a hyphen, a slash or a backslash: for the tests of books
// installed into folders of any name, by the program's own command line or by a book's
// extractor. All texts are UTF-8.
struct InstallFolderName {
    const char* name;                     // the test case's name
    std::string folder;                   // the folder's own name
    std::vector<std::string> lookAlikes;  // folders, beside it, that a look-alike would name
};

const std::vector<InstallFolderName>& InstallFolderNames();

// GoogleTest shows a case by its name.
void PrintTo(const InstallFolderName& name, std::ostream* output);

// The entry of that test case name; throws when there is none.
const InstallFolderName& InstallFolderNamed(const std::string& name);

// The folder name as the ANSI code page's best fit renders it (in UTF-8), where that differs
// from the name and is a name a folder can have; empty otherwise.
std::string BestFitLookAlike(const std::string& folder);
