#pragma once

#include <string>
#include <string_view>

namespace platform::posix_shell {

// The SHA-256 of the bytes, in lower-case hexadecimal (64 digits): the checksum by which
// Xfce's file manager knows a launcher the user trusted from one changed since.
std::string Sha256Hex(std::string_view bytes);

}  // namespace platform::posix_shell
