#pragma once

// Desktops that run launchers only once the user trusted them keep that trust as GIO
// metadata in the user's metadata store (GVfs): GNOME's desktop icons read
// metadata::trusted, Caja metadata::caja-trusted-launcher, and Thunar
// metadata::xfce-exe-checksum, the SHA-256 of the bytes the user trusted.

#include <string>

namespace platform::posix_shell_link {

// Marks the launcher at path, just written by this run with these bytes, trusted, with
// `gio set` run as a helper program: best effort, and bounded. Nothing is started, and so
// nothing waited for, where no session bus runs; a launcher that no longer holds these bytes
// is not marked, and one replaced while it was being marked has its marks taken off.
void MarkLauncherTrusted(const std::string& path, const std::string& bytes);

}  // namespace platform::posix_shell_link
