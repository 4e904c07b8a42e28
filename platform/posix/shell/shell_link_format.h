#pragma once

#include <string>

namespace platform::posix_shell_link {

// What a shell link file records here: the target as a local path, and an icon.
struct ShellLinkContents {
    std::string targetPath;  // UTF-8, absolute; empty for a link without a target
    std::string iconPath;    // UTF-8; empty for none
    int iconIndex = 0;
};

// The bytes of a shell link file (the Shell Link Binary File Format): the header, the link
// information with the target as a local base path on a fixed volume, the icon location,
// and the terminal block. Paths beyond ASCII are also stored in UTF-16, so readers that do
// not assume a code page get them right.
std::string ShellLinkFileBytes(const ShellLinkContents& contents);

// Whether the bytes begin as a shell link file does: its header's size and class.
bool IsShellLinkFile(const std::string& bytes);

// The target a shell link file records as its local path (the base path and the common
// path suffix, from their UTF-16 form where the file has one), in UTF-8. False when the
// bytes are no shell link or record no local path: such a file leads nowhere known.
bool ShellLinkTarget(const std::string& bytes, std::string* targetPath);

}  // namespace platform::posix_shell_link
