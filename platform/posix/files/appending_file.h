#pragma once

#include <string>
#include <string_view>

#include "platform/posix/files/file_descriptor.h"

namespace platform::posix_files {

// Opens a file to add to its end, creating it when missing, as a log is kept: only a
// regular file the user may write (EISDIR for anything else, EACCES for one without write
// permission), never opened in a way that could wait for a writer or a device.
int OpenFileToAppend(const std::string& path, FileDescriptor* file);

// Appends the bytes in one write, so lines of processes appending at once never mix.
int AppendBytes(const FileDescriptor& file, std::string_view bytes);

}  // namespace platform::posix_files
