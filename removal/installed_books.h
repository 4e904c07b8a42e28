#pragma once

#include <string>

// What the referral entries say about the books still installed, for deciding whether the
// book file type is still needed.
struct InstalledBooks {
    // The book key path of one installed book (its recorded install folder exists and no
    // removal run marked it); empty when there is none.
    std::string stillInstalled;
    // Whether a setup run of any book recorded that it registered the book file type.
    bool fileTypeRegisteredHere = false;
};

// Walks every entry below the referrals key, nested book ids included.
InstalledBooks LookAtInstalledBooks();
