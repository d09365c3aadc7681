#include "platform/runtime/file_read.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lk {

namespace {

// Closes the descriptor on each return path; a negative value means open failed and there is
// nothing to close.
struct Fd {
    int fd;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

FileRead openFailure(std::string& why) {
    why = std::strerror(errno);
    return errno == ENOENT || errno == ENOTDIR ? FileRead::Missing : FileRead::Failed;
}

}  // namespace

const char* fileKind(mode_t mode) {
    if (S_ISDIR(mode)) return "it is a folder, not a file";
    if (S_ISFIFO(mode)) return "it is a FIFO, not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device, not a regular file";
    if (S_ISSOCK(mode)) return "it is a socket, not a regular file";
    return "it is not a regular file";
}

// A symbolic link is followed, but the file's type is known before anything
// is opened that could act on it: opening a FIFO or a device (a link to one
// among them) can block, or do what the device does on open. An O_PATH
// descriptor opens nothing; the file is then opened again through it, so
// what is read is what was checked.
FileRead readRegularFile(const std::string& path, size_t maxBytes, std::string& out, std::string& why) {
    out.clear();
    struct stat st {};
#if defined(__linux__) && defined(O_PATH)
    Fd probe{::open(path.c_str(), O_PATH | O_CLOEXEC)};
    if (probe.fd < 0) return openFailure(why);
    if (::fstat(probe.fd, &st) != 0) {
        why = std::strerror(errno);
        return FileRead::Failed;
    }
#else
    if (::stat(path.c_str(), &st) != 0) return openFailure(why);
#endif
    if (!S_ISREG(st.st_mode)) {
        why = fileKind(st.st_mode);
        return FileRead::NotRegular;
    }
    const std::string tooLarge = "it is larger than " + std::to_string(maxBytes) + " bytes";
    if (st.st_size > 0 && static_cast<unsigned long long>(st.st_size) > maxBytes) {
        why = tooLarge;
        return FileRead::TooLarge;
    }
    int fd = -1;
    const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC;
#if defined(__linux__) && defined(O_PATH)
    fd = ::open(("/proc/self/fd/" + std::to_string(probe.fd)).c_str(), flags);
    if (fd < 0 && errno != ENOENT) return openFailure(why);
#endif
    // Without /proc: by name again, and it must still be the file checked.
    if (fd < 0) fd = ::open(path.c_str(), flags);
    Fd f{fd};
    if (f.fd < 0) return openFailure(why);
    struct stat now {};
    if (::fstat(f.fd, &now) != 0) {
        why = std::strerror(errno);
        return FileRead::Failed;
    }
    if (!S_ISREG(now.st_mode) || now.st_dev != st.st_dev || now.st_ino != st.st_ino) {
        why = "it was replaced while it was being opened";
        return FileRead::Failed;
    }
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(f.fd, buf, sizeof buf);
        if (n < 0) {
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
