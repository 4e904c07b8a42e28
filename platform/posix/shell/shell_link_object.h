#pragma once

// The Windows shell as the stand-in provides it: the shell link object (here) writing
// real .lnk files (shell_link_format.h), the desktop folder (desktop_folder.h and
// shell_folders.cpp), and the "open" verb starting WEBBOOK_OPEN_COMMAND
// (shell_execute.cpp).

#include "platform/com_objects.h"

namespace platform::posix_shell_link {

// A new shell link object, asked for interfaceId (the shell link or its persist-file
// interface); it writes its file with the shell link writer of this stand-in.
platform::HResult CreateShellLinkObject(const platform::Guid& interfaceId, void** object);

}  // namespace platform::posix_shell_link
