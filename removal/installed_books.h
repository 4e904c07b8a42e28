#pragma once

#include <string>

#include "registry/reg_key.h"

// Whether a removal run marked the entry's book removed.
bool MarkedRemoved(const RegKey& entry);

// Whether the entry's book is installed: a folder it was installed in still exists and no
// removal run marked the entry. An entry that records no installed folder (written before
// the program kept them) is judged by its "Install Directory". exceptFolder, when given, is a
// folder that does not count: the one a removal run is taking the book out of.
bool BookInstalled(const RegKey& entry, const char* exceptFolder = nullptr);

// What the referral entries say about the books still installed, for deciding whether the
// book file type is still needed.
struct InstalledBooks {
    // The book key path of one installed book; empty when there is none.
    std::string stillInstalled;
    // Whether a setup run of any book recorded that it registered the book file type.
    bool fileTypeRegisteredHere = false;
};

// Walks every entry below the referrals key, nested book ids included.
InstalledBooks LookAtInstalledBooks();
