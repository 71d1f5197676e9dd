// The game's own files on POSIX: ordinary files only, the hall of fame found through the
// player's own links alone, scratch files made exclusively, the rename that replaces a file
// whole, and the record lock that many copies share.
#include "platform/dos/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/core.h"

// Folders walked and links looked at without being opened for reading, where the system can.
#ifdef __linux__
#define QUILM_O_PATH O_PATH
#else
#define QUILM_O_PATH O_RDONLY
#endif

namespace {

constexpr int kMostLinks = 40;  // as the kernel allows in one path

// An open descriptor, closed when it goes.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  Fd(Fd&& o) noexcept : fd_(o.release()) {}
  Fd& operator=(Fd&& o) noexcept {
    reset(o.release());
    return *this;
  }
  ~Fd() { reset(); }
  int get() const { return fd_; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void reset(int fd = -1) {
    if (fd_ >= 0) close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

// Files that claim to be ordinary but are made by the kernel as they are read: some block, some
// never end. Not one of them is a theme or a table.
bool made_by_the_kernel(int fd) {
#ifdef __linux__
  struct statfs fs {};
  if (fstatfs(fd, &fs) != 0) return false;
  switch (static_cast<std::uint32_t>(fs.f_type)) {
    case 0x9fa0:      // proc
    case 0x62656572:  // sysfs
    case 0x64626720:  // debugfs
    case 0x74726163:  // tracefs
    case 0x73636673:  // securityfs
    case 0x62656570:  // configfs
    case 0xcafe4a11:  // bpf
    case 0x27e0eb:    // cgroup
    case 0x63677270:  // cgroup2
    case 0x6165676c:  // pstore
    case 0xde5e81e4:  // efivarfs
    case 0x65735543:  // fusectl
      return true;
    default:
      return false;
  }
#else
  (void)fd;
  return false;
#endif
}

// Where a table lives: an open folder and a name in it that is not to be followed.
struct Place {
  Fd folder;
  std::string leaf;
  bool shared = false;  // others than this account may write the folder
};

// Others than this account may write the folder (its group, everyone, or its owner).
bool others_may_write(int folder) {
  struct stat st {};
  if (fstat(folder, &st) != 0) return true;
  return (st.st_mode & 022) != 0 || st.st_uid != geteuid();
}

// Splits a path into its parts, dropping empty ones and ".".
void push_parts(const std::string& path, std::vector<std::string>& todo) {
  std::vector<std::string> parts;
  std::size_t i = 0;
  while (i <= path.size()) {
    const std::size_t j = std::min(path.find('/', i), path.size());
    std::string part = path.substr(i, j - i);
    if (!part.empty() && part != ".") parts.push_back(std::move(part));
    i = j + 1;
  }
  // todo is a stack: its last part is the next to walk.
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) todo.push_back(std::move(*it));
}

// Whether a link owned by `owner` in `folder` is followed: one this account made, or one of the
// system's (root's, in a folder that root alone may write, like /bin on a merged /usr). Another
// account's link is never followed: in a folder that others may write, a link of theirs could
// point anywhere this player may reach.
bool trusted_link(int folder, uid_t owner) {
  if (owner == geteuid()) return true;
  struct stat st {};
  return owner == 0 && fstat(folder, &st) == 0 && st.st_uid == 0 && (st.st_mode & 022) == 0;
}

// Reads the link `name` in `folder` if it is to be followed (trusted_link). Opening the link
// itself makes the owner and the target one and the same.
// 1: followed (target set); 0: not a link; -1: a link not to be followed, or an error.
int own_link(int folder, const std::string& name, std::string& target) {
  struct stat st {};
  if (fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT ? 0 : -1;
  if (!S_ISLNK(st.st_mode)) return 0;
#ifdef __linux__
  const Fd link(openat(folder, name.c_str(), QUILM_O_PATH | O_NOFOLLOW | O_CLOEXEC));
  if (link.get() < 0 || fstat(link.get(), &st) != 0) return -1;
  if (!S_ISLNK(st.st_mode)) return 0;  // replaced meanwhile by what is no link
  if (!trusted_link(folder, st.st_uid)) {
    std::fprintf(stderr, "quilm: %s is a link made by another account; it is not followed\n", name.c_str());
    errno = ELOOP;
    return -1;
  }
  char buf[4096];
  const ssize_t n = readlinkat(link.get(), "", buf, sizeof buf - 1);
#else
  if (!trusted_link(folder, st.st_uid)) {
    errno = ELOOP;
    return -1;
  }
  char buf[4096];
  const ssize_t n = readlinkat(folder, name.c_str(), buf, sizeof buf - 1);
#endif
  if (n <= 0) return -1;
  target.assign(buf, static_cast<std::size_t>(n));
  return 1;
}

// Finds where the table `name` lives: its folders walked one at a time, the links this account
// made followed (a relative target from its link's folder), any other link refused. The name at
// the end need not exist, but it is never a link once found: it is opened with O_NOFOLLOW in the
// folder found, so that nothing swapped in there later can lead elsewhere either.
bool locate(const char* name, Place& out) {
  std::vector<std::string> todo;
  std::string path = name;
  Fd folder(open(path.starts_with('/') ? "/" : ".", QUILM_O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (folder.get() < 0) return false;
  push_parts(path, todo);
  if (todo.empty()) return false;
  int links = 0;
  while (!todo.empty()) {
    std::string part = std::move(todo.back());
    todo.pop_back();
    std::string target;
    const int link = own_link(folder.get(), part, target);
    if (link < 0) return false;
    if (link > 0) {
      if (++links > kMostLinks) {
        errno = ELOOP;
        return false;
      }
      if (target.starts_with('/')) {
        folder.reset(open("/", QUILM_O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (folder.get() < 0) return false;
      }
      push_parts(target, todo);
      if (todo.empty()) return false;
      continue;
    }
    if (todo.empty()) {
      out.leaf = part;
      break;
    }
    Fd next(openat(folder.get(), part.c_str(), QUILM_O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (next.get() < 0) return false;
    folder = std::move(next);
  }
  // The folder as one that can be read and synced.
  Fd readable(openat(folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  out.folder = readable.get() >= 0 ? std::move(readable) : std::move(folder);
  out.shared = others_may_write(out.folder.get());
  return true;
}

// The mode and group of a file made in `place`: those of the file it replaces if any, the
// process's defaults otherwise; in a folder others may write, group read and write whatever the
// umask and the folder's group when this account is in it, so that every other player who
// shares the folder may write what this one made.
void share_with_the_group(int fd, const Place& place, const struct stat* old) {
  struct stat folder {
  }, made{};
  if (fstat(fd, &made) != 0) return;
  mode_t mode = (old != nullptr ? old->st_mode : made.st_mode) & 0777;
  if (old != nullptr && fchown(fd, static_cast<uid_t>(-1), old->st_gid) != 0) {
    // Not a member of the old file's group: the file keeps the process's group.
  }
  if (place.shared && fstat(place.folder.get(), &folder) == 0) {
    mode |= 060;
    if (old == nullptr && fchown(fd, static_cast<uid_t>(-1), folder.st_gid) != 0) {
    }
  }
  if (fchmod(fd, mode) != 0) {
  }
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

// Creates a scratch file for `leaf` in `folder` that nobody else can have made or linked: a
// random name, created exclusively, never through a link. -1 when none can be made.
int make_scratch(int folder, const std::string& leaf, std::string& scratch) {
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
    scratch = leaf + ".new-";
    for (int i = 0; i < 8; ++i) scratch += kLetters[gen() % (sizeof kLetters - 1)];
    const int fd =
        openat(folder, scratch.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Opens `leaf` of `place` for reading: an ordinary file, never a link, never waited for; in a
// folder others may write, a file of one name only (a hard link that another account made to
// this player's file would show it to everyone).
FileOpen open_in(const Place& place, const std::string& leaf, std::FILE** f) {
  Fd fd(openat(place.folder.get(), leaf.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
  if (fd.get() < 0) return errno == ENOENT ? FileOpen::missing : FileOpen::failed;
  struct stat st {};
  if (fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || made_by_the_kernel(fd.get()))
    return FileOpen::failed;
  if (place.shared && st.st_nlink != 1) {
    std::fprintf(stderr, "quilm: %s has another name in a folder that others may write; it is not read\n",
                 leaf.c_str());
    return FileOpen::failed;
  }
  *f = fdopen(fd.get(), "rb");
  if (*f == nullptr) return FileOpen::failed;
  fd.release();
  return FileOpen::ok;
}

// Makes `bytes` the whole content of `leaf` in `place` through a scratch file and a rename.
bool replace_in(const Place& place, const std::string& leaf, const char* bytes, std::size_t n) {
  const int dir = place.folder.get();
  struct stat old {};
  const bool exists = fstatat(dir, leaf.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
  if (!exists && errno != ENOENT) return false;
  if (exists && !S_ISREG(old.st_mode)) return false;
  std::string scratch;
  const int fd = make_scratch(dir, leaf, scratch);
  if (fd < 0) return false;
  share_with_the_group(fd, place, exists ? &old : nullptr);
  const bool sync = machine::files_reach_disk();
  bool ok = write_all(fd, bytes, n) && (!sync || fsync(fd) == 0);
  ok = close(fd) == 0 && ok;
  ok = ok && renameat(dir, scratch.c_str(), dir, leaf.c_str()) == 0;
  if (!ok) {
    unlinkat(dir, scratch.c_str(), 0);
    return false;
  }
  // The rename itself reaches the disk with the folder (some file systems cannot sync a folder;
  // the file is replaced all the same).
  if (sync) fsync(dir);
  return true;
}

}  // namespace

FileOpen file_open_read(const char* name, std::FILE** f) {
  *f = nullptr;
  struct stat st {};
  if (stat(name, &st) != 0) return errno == ENOENT ? FileOpen::missing : FileOpen::failed;
  if (!S_ISREG(st.st_mode)) return FileOpen::failed;
  // Not blocking even if a FIFO takes the file's place between the look and the open.
  Fd fd(open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.get() < 0) return errno == ENOENT ? FileOpen::missing : FileOpen::failed;
  if (fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || made_by_the_kernel(fd.get()))
    return FileOpen::failed;
  *f = fdopen(fd.get(), "rb");
  if (*f == nullptr) return FileOpen::failed;
  fd.release();
  return FileOpen::ok;
}

std::vector<std::string> file_list(bool (*wanted)(std::string_view name), std::size_t most) {
  std::vector<std::string> names;
  DIR* d = opendir(".");
  if (d == nullptr) return names;
  for (const dirent* e; names.size() < most && (e = readdir(d)) != nullptr;) {
    if (!wanted(e->d_name)) continue;
    struct stat st {};
    if (stat(e->d_name, &st) == 0 && S_ISREG(st.st_mode)) names.emplace_back(e->d_name);
  }
  closedir(d);
  return names;
}

FileOpen file_open_table(const char* name, std::FILE** f) {
  *f = nullptr;
  Place place;
  if (!locate(name, place)) return errno == ENOENT ? FileOpen::missing : FileOpen::failed;
  return open_in(place, place.leaf, f);
}

bool file_replace(const char* name, const char* bytes, std::size_t n) {
  Place place;
  if (!locate(name, place)) return false;
  if (!replace_in(place, place.leaf, bytes, n)) return false;
  machine::file_committed();
  return true;
}

#ifndef __EMSCRIPTEN__

namespace {

int g_lock_fd = -1;

// Opens the lock file `lock` of `place` for writing, making it when missing. A lock file that
// this account may not write (made by a copy of the game under a umask that kept the group out)
// is replaced by one that the group may write, so that nobody is locked out for good.
int open_lock_file(const Place& place, const std::string& lock) {
  const int dir = place.folder.get();
  int fd = openat(dir, lock.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd >= 0) {
    share_with_the_group(fd, place, nullptr);
    return fd;
  }
  if (errno != EEXIST) return -1;
  fd = openat(dir, lock.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd >= 0 || errno != EACCES || !place.shared) return fd;
  std::string scratch;
  fd = make_scratch(dir, lock, scratch);
  if (fd < 0) return -1;
  close(fd);
  fd = openat(dir, scratch.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0) share_with_the_group(fd, place, nullptr);
  if (fd < 0 || renameat(dir, scratch.c_str(), dir, lock.c_str()) != 0) {
    if (fd >= 0) close(fd);
    unlinkat(dir, scratch.c_str(), 0);
    return -1;
  }
  return fd;
}

}  // namespace

bool file_lock(const char* name) {
  if (g_lock_fd >= 0) return false;
  Place place;
  if (!locate(name, place)) return false;
  const std::string lock = place.leaf + ".lock";
  Fd fd(open_lock_file(place, lock));
  if (fd.get() < 0) {
    std::fprintf(stderr, "quilm: %s cannot be opened: %s\n", lock.c_str(), std::strerror(errno));
    return false;
  }
  struct stat st {};
  if (fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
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
    if (fcntl(fd.get(), kSetLock, &fl) == 0) {
      g_lock_fd = fd.release();
      return true;
    }
    const int why = errno;
    const bool busy = why == EACCES || why == EAGAIN || why == EINTR;
    if (!busy) {
      if (why == ENOLCK || why == EOPNOTSUPP || why == EINVAL)
        std::fprintf(stderr, "quilm: %s cannot be locked: this file system has no locks\n", lock.c_str());
      else
        std::fprintf(stderr, "quilm: %s cannot be locked: %s\n", lock.c_str(), std::strerror(why));
      return false;
    }
    if (std::chrono::steady_clock::now() >= give_up) {
      std::fprintf(stderr, "quilm: %s is held by another program (waited %d s)\n", lock.c_str(),
                   kFileLockWaitMs / 1000);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void file_unlock() {
  if (g_lock_fd < 0) return;
  close(g_lock_fd);  // the lock goes with the file
  g_lock_fd = -1;
}

#endif
