#pragma once

#include "platform/com_objects.h"

namespace platform::posix_shell_link {

// A new shell link object, asked for interfaceId (the shell link or its persist-file
// interface); it writes its file with the shell link writer of this stand-in.
platform::HResult CreateShellLinkObject(const platform::Guid& interfaceId, void** object);

}  // namespace platform::posix_shell_link
