// Preloaded into the game by the kill test (LD_PRELOAD): counts the calls by
// which a program touches files (open, read, write, fsync, rename, close and
// their kin) and kills the process with SIGKILL on entering the one numbered
// LATCHKEY_KILL_AT. The game runs on its virtual clock, so the same script
// makes the same calls in the same order: a kill point is a count, the same
// moment on every machine however fast. With LATCHKEY_KILL_TALLY=FILE
// instead it kills nothing and, at exit, writes "CALLS FIRST_STORE" there:
// the calls of the whole run and the number of the first that creates a
// file (a store's temporary file, or the record itself for a store that
// writes in place).
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>

namespace {

std::atomic<unsigned long> calls{0};
std::atomic<unsigned long> firstStore{0};
unsigned long killAt = 0;
const char* tally = nullptr;

struct Setup {
    Setup() {
        if (const char* at = getenv("LATCHKEY_KILL_AT")) killAt = strtoul(at, nullptr, 10);
        tally = getenv("LATCHKEY_KILL_TALLY");
    }
    ~Setup() {
        if (!tally) return;
        if (FILE* f = fopen(tally, "w")) {
            fprintf(f, "%lu %lu\n", calls.load(), firstStore.load());
            fclose(f);
        }
    }
} setup;

void count(bool creates = false) {
    const unsigned long n = ++calls;
    if (creates) {
        unsigned long none = 0;
        firstStore.compare_exchange_strong(none, n);
    }
    if (killAt != 0 && n == killAt) kill(getpid(), SIGKILL);
}

template <typename F>
F next(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

#define LK_NEXT(name) static const auto real = next<decltype(&::name)>(#name)

extern "C" {

int open(const char* path, int flags, ...) {
    count(flags & O_CREAT);
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list ap;
        va_start(ap, flags);
        mode = mode_t(va_arg(ap, int));
        va_end(ap);
    }
    LK_NEXT(open);
    return real(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
    count(flags & O_CREAT);
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list ap;
        va_start(ap, flags);
        mode = mode_t(va_arg(ap, int));
        va_end(ap);
    }
    LK_NEXT(open64);
    return real(path, flags, mode);
}

int openat(int dir, const char* path, int flags, ...) {
    count(flags & O_CREAT);
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list ap;
        va_start(ap, flags);
        mode = mode_t(va_arg(ap, int));
        va_end(ap);
    }
    LK_NEXT(openat);
    return real(dir, path, flags, mode);
}

int mkstemp(char* tmpl) {
    count(true);
    LK_NEXT(mkstemp);
    return real(tmpl);
}

int mkstemp64(char* tmpl) {
    count(true);
    LK_NEXT(mkstemp64);
    return real(tmpl);
}

ssize_t read(int fd, void* buf, size_t n) {
    count();
    LK_NEXT(read);
    return real(fd, buf, n);
}

ssize_t write(int fd, const void* buf, size_t n) {
    count();
    LK_NEXT(write);
    return real(fd, buf, n);
}

int fsync(int fd) {
    count();
    LK_NEXT(fsync);
    return real(fd);
}

int fdatasync(int fd) {
    count();
    LK_NEXT(fdatasync);
    return real(fd);
}

int rename(const char* from, const char* to) {
    count();
    LK_NEXT(rename);
    return real(from, to);
}

int renameat(int fromDir, const char* from, int toDir, const char* to) {
    count();
    LK_NEXT(renameat);
    return real(fromDir, from, toDir, to);
}

int unlink(const char* path) {
    count();
    LK_NEXT(unlink);
    return real(path);
}

int close(int fd) {
    count();
    LK_NEXT(close);
    return real(fd);
}

}  // extern "C"
