// The game's own files on POSIX: ordinary files only, scratch files made exclusively, the
// rename that replaces a file whole, and the record lock that many copies share.
#include "platform/dos/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <thread>

#include "platform/core/core.h"

namespace {

constexpr int kMostLinks = 40;  // as the kernel allows in one path

// The file at the end of `name`'s links, followed here (so that the scratch file and the lock
// file can sit beside the real table); a relative target is taken from its link's folder. The
// last path need not exist. False for a link that loops or cannot be read.
bool resolve(const char* name, std::string& out) {
  std::string p = name;
  for (int i = 0; i < kMostLinks; ++i) {
    struct stat st {};
    if (lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      out = p;
      return true;
    }
    char target[4096];
    const ssize_t n = readlink(p.c_str(), target, sizeof target - 1);
    if (n <= 0) return false;
    target[n] = '\0';
    const auto slash = p.rfind('/');
    p = target[0] == '/' || slash == std::string::npos ? std::string(target)
                                                       : p.substr(0, slash + 1) + target;
  }
  errno = ELOOP;
  return false;
}

std::string folder_of(const std::string& p) {
  const auto slash = p.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : p.substr(0, slash);
}

bool write_all(int fd, const char* bytes, std::size_t n) {
  while (n > 0) {
    const ssize_t w = write(fd, bytes, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    bytes += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

// Creates a scratch file beside `target` that nobody else can have made or linked: a random
// name, created exclusively, never through a link. -1 when none can be made.
int make_scratch(const std::string& target, mode_t mode, std::string& scratch) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  // The exclusive create is what makes it safe; the random name only keeps copies apart.
  std::uint64_t seed =
      static_cast<std::uint64_t>(getpid()) ^
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  try {
    seed ^= static_cast<std::uint64_t>(std::random_device{}()) << 32;
  } catch (...) {
  }
  std::mt19937_64 gen(seed);
  for (int tries = 0; tries < 100; ++tries) {
    scratch = target + ".new-";
    for (int i = 0; i < 8; ++i) scratch += kLetters[gen() % (sizeof kLetters - 1)];
    const int fd = open(scratch.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

FileOpen file_open_read(const char* name, std::FILE** f) {
  *f = nullptr;
  struct stat st {};
  if (stat(name, &st) != 0) return errno == ENOENT ? FileOpen::missing : FileOpen::failed;
  if (!S_ISREG(st.st_mode)) return FileOpen::failed;
  // Not blocking even if a FIFO takes the file's place between the look and the open.
  const int fd = open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? FileOpen::missing : FileOpen::failed;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return FileOpen::failed;
  }
  *f = fdopen(fd, "rb");
  if (*f == nullptr) {
    close(fd);
    return FileOpen::failed;
  }
  return FileOpen::ok;
}

bool file_replace(const char* name, const char* bytes, std::size_t n) {
  std::string target;
  if (!resolve(name, target)) return false;
  struct stat old {};
  const bool exists = stat(target.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) return false;
  if (exists && !S_ISREG(old.st_mode)) return false;
  std::string scratch;
  const int fd = make_scratch(target, exists ? 0600 : 0666, scratch);
  if (fd < 0) return false;
  bool ok = true;
  if (exists) {
    if (fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
      // Not a member of the old file's group: the file gets the process's group.
    }
    ok = fchmod(fd, old.st_mode & 0777) == 0;
  }
  const bool sync = machine::files_reach_disk();
  ok = ok && write_all(fd, bytes, n) && (!sync || fsync(fd) == 0);
  ok = close(fd) == 0 && ok;
  ok = ok && rename(scratch.c_str(), target.c_str()) == 0;
  if (!ok) {
    unlink(scratch.c_str());
    return false;
  }
  // The rename itself reaches the disk with the folder (some file systems cannot sync a folder;
  // the file is replaced all the same).
  const int dir = sync ? open(folder_of(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  machine::file_committed();
  return true;
}

#ifndef __EMSCRIPTEN__

namespace {
int g_lock_fd = -1;
}

bool file_lock(const char* name) {
  if (g_lock_fd >= 0) return false;
  std::string target;
  if (!resolve(name, target)) return false;
  const std::string lock = target + ".lock";
  int fd = open(lock.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd >= 0) {
    // A new lock file gets the table's group and permissions, so that every player who may
    // write the table may take its lock.
    struct stat table {};
    if (stat(target.c_str(), &table) == 0 && S_ISREG(table.st_mode)) {
      if (fchown(fd, static_cast<uid_t>(-1), table.st_gid) != 0) {
      }
      if (fchmod(fd, table.st_mode & 0666) != 0) {
      }
    }
  } else if (errno == EEXIST) {
    fd = open(lock.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  }
  if (fd < 0) return false;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return false;
  }
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  // An open file description's lock where there is one: it also holds against another opening
  // in the same process, and it is the same POSIX record lock to every other process and to NFS.
#ifdef F_OFD_SETLK
  constexpr int kSetLock = F_OFD_SETLK;
#else
  constexpr int kSetLock = F_SETLK;
#endif
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(kFileLockWaitMs);
  for (;;) {
    if (fcntl(fd, kSetLock, &fl) == 0) {
      g_lock_fd = fd;
      return true;
    }
    const bool busy = errno == EACCES || errno == EAGAIN || errno == EINTR;
    if (!busy || std::chrono::steady_clock::now() >= give_up) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  close(fd);
  return false;
}

void file_unlock() {
  if (g_lock_fd < 0) return;
  close(g_lock_fd);  // the lock goes with the file
  g_lock_fd = -1;
}

#endif
