// Reading a whole data file (a saved record, the art package, the
// configuration, a script) so that nothing can block or grow without bound:
// only a regular file is read, opened without waiting (a FIFO or a device
// named like the file is refused, not waited on), and never more than a
// given number of bytes.
#pragma once

#include <cstddef>
#include <string>
#include <sys/types.h>

namespace lk {

enum class FileRead {
    Ok,
    Missing,     // nothing of that name (or a folder on the way is missing)
    NotRegular,  // a folder, a FIFO, a device or a socket
    TooLarge,    // more than the limit
    Failed,      // there, but cannot be opened or read (permission, I/O)
};

// Reads `path` into `out`. On anything but Ok, `why` says what is wrong in
// a few words ("it is a folder", "Permission denied"). The type is checked
// before the file is opened, so a FIFO or a device is never opened.
FileRead readRegularFile(const std::string& path, size_t maxBytes, std::string& out, std::string& why);

// What a file of this mode is, in those words ("it is a socket, not a
// regular file").
const char* fileKind(mode_t mode);

}  // namespace lk
