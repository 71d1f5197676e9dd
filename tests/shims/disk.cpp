// Preloaded into the program by a test: a slow, full or deadly disk, set by the environment.
//   QUILM_SHIM_SLOW_US=N   every write to an ordinary file, every fsync and every rename sleeps N µs
//   QUILM_SHIM_SLOW_OPEN_US=N  and every close of an ordinary file, and every openat, N µs
//   QUILM_SHIM_FULL=TEXT   a write to a file whose name holds TEXT fails: no space left (ENOSPC)
//   QUILM_SHIM_EIO=TEXT    the same with an input/output error (EIO)
//   QUILM_SHIM_DIE=TEXT    a write to a file whose name holds TEXT writes half, then the program
//                          is killed (SIGKILL), as a copy killed mid-write
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

template <typename F>
F real(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

long from_env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::atol(v) : 0L;
}

void sleep_us(long us) {
  if (us <= 0) return;
  timespec t{us / 1000000, (us % 1000000) * 1000};
  while (nanosleep(&t, &t) != 0 && errno == EINTR) {
  }
}

void slow() {
  static const long us = from_env("QUILM_SHIM_SLOW_US");
  sleep_us(us);
}

void slow_open() {
  static const long us = from_env("QUILM_SHIM_SLOW_OPEN_US");
  sleep_us(us);
}

// Whether the file open at `fd` is an ordinary one whose name holds `text`.
bool names(int fd, const char* text) {
  if (text == nullptr || *text == '\0') return false;
  char link[64], path[4096];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = readlink(link, path, sizeof path - 1);
  if (n <= 0) return false;
  path[n] = '\0';
  return std::strstr(path, text) != nullptr;
}

bool ordinary(int fd) {
  struct stat st {};
  return fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

extern "C" ssize_t write(int fd, const void* buf, size_t n) {
  using Write = ssize_t (*)(int, const void*, size_t);
  static const auto next = real<Write>("write");
  if (fd <= 2 || !ordinary(fd)) return next(fd, buf, n);
  slow();
  if (names(fd, std::getenv("QUILM_SHIM_FULL"))) {
    errno = ENOSPC;
    return -1;
  }
  if (names(fd, std::getenv("QUILM_SHIM_EIO"))) {
    errno = EIO;
    return -1;
  }
  if (names(fd, std::getenv("QUILM_SHIM_DIE"))) {
    next(fd, buf, n / 2);
    kill(getpid(), SIGKILL);
  }
  return next(fd, buf, n);
}

extern "C" int fsync(int fd) {
  using Fsync = int (*)(int);
  static const auto next = real<Fsync>("fsync");
  slow();
  return next(fd);
}

extern "C" int rename(const char* from, const char* to) {
  using Rename = int (*)(const char*, const char*);
  static const auto next = real<Rename>("rename");
  slow();
  return next(from, to);
}

extern "C" int renameat(int fd1, const char* from, int fd2, const char* to) {
  using Renameat = int (*)(int, const char*, int, const char*);
  static const auto next = real<Renameat>("renameat");
  slow();
  return next(fd1, from, fd2, to);
}

extern "C" int close(int fd) {
  using Close = int (*)(int);
  static const auto next = real<Close>("close");
  if (fd > 2 && ordinary(fd)) slow_open();
  return next(fd);
}

extern "C" int openat(int dir, const char* path, int flags, ...) {
  using Openat = int (*)(int, const char*, int, ...);
  static const auto next = real<Openat>("openat");
  mode_t mode = 0;
  if (flags & (O_CREAT | O_TMPFILE)) {
    va_list ap;
    va_start(ap, flags);
    mode = static_cast<mode_t>(va_arg(ap, int));
    va_end(ap);
  }
  slow_open();
  return next(dir, path, flags, mode);
}
