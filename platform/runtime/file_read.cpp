/*
 * Loads a whole regular file into a string under a size cap. The path is opened first and the
 * checks are then made with fstat on the open descriptor, so the type and size belong to the same
 * file that is read even if the name is replaced meanwhile. The cap is applied twice: to the
 * recorded size, then to the bytes as they arrive.
 */
#include "platform/runtime/file_read.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lk {

namespace {

const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "it is a folder, not a file";
    if (S_ISFIFO(mode)) return "it is a FIFO, not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device, not a regular file";
    if (S_ISSOCK(mode)) return "it is a socket, not a regular file";
    return "it is not a regular file";
}

// Closes the descriptor on each return path; a negative value means open failed and there is
// nothing to close.
struct Fd {
    int fd;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

FileRead readRegularFile(const std::string& path, size_t maxBytes, std::string& out, std::string& why) {
    out.clear();
    int flags = O_RDONLY | O_NONBLOCK;
#ifdef O_CLOEXEC
    flags |= O_CLOEXEC;
#endif
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    Fd f{::open(path.c_str(), flags)};
    if (f.fd < 0) {
        why = std::strerror(errno);
        return errno == ENOENT || errno == ENOTDIR ? FileRead::Missing : FileRead::Failed;
    }
    struct stat st {};
    if (::fstat(f.fd, &st) != 0) {
        why = std::strerror(errno);
        return FileRead::Failed;
    }
    if (!S_ISREG(st.st_mode)) {
        why = kindOf(st.st_mode);
        return FileRead::NotRegular;
    }
    const std::string tooLarge = "it is larger than " + std::to_string(maxBytes) + " bytes";
    // Refuses an oversized file before memory is reserved for it. A file of exactly maxBytes
    // passes.
    if (st.st_size > 0 && static_cast<unsigned long long>(st.st_size) > maxBytes) {
        why = tooLarge;
        return FileRead::TooLarge;
    }
    out.reserve(size_t(st.st_size));
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(f.fd, buf, sizeof buf);
        if (n < 0) {
            // A signal interrupted the call before it delivered data, so trying again loses
            // nothing.
            if (errno == EINTR) continue;
            why = std::strerror(errno);
            out.clear();
            return FileRead::Failed;
        }
        if (n == 0) break;
        // The file may grow while it is read: the limit holds for what is read.
        if (out.size() + size_t(n) > maxBytes) {
            why = tooLarge;
            out.clear();
            return FileRead::TooLarge;
        }
        out.append(buf, size_t(n));
    }
    return FileRead::Ok;
}

}  // namespace lk
