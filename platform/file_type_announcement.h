#pragma once

#include <string>

namespace platform {

// A file type as the user's desktop shows it.
struct DesktopFileType {
    const char* extension;    // with its dot: ".7xe"
    const char* mediaType;    // the MIME type that Linux desktops know it by
    const char* description;  // what the desktop calls such a file, in the program's language
};

// Makes the type known to the user's desktop, beside its registration in the classes
// root. On Linux: a shared-mime-info type in the user's data folder (one that exists
// already is left as it is), and the desktop's MIME database brought up to date; what
// cannot be done is said in one line on stderr. On Windows nothing: the classes root is
// what its shell reads.
void AnnounceFileType(const DesktopFileType& type);

// Takes back what AnnounceFileType made, while it is as it made it: on Linux the package
// file, when it holds exactly what AnnounceFileType writes, then the database brought up to
// date. *account: what was done or left, and why, for the run's account; empty when there
// was nothing (always on Windows). True when nothing of the type is left.
bool WithdrawFileType(const DesktopFileType& type, std::string* account);

}  // namespace platform
