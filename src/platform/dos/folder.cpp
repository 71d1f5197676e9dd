// Finding, opening and writing files in folders that others may write (the rules in folder.h).
#include "platform/dos/folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/dos/cp850.h"

// Folders walked and links looked at without being opened for reading, where the system can.
#ifdef __linux__
#define QUILM_O_PATH O_PATH
#else
#define QUILM_O_PATH O_RDONLY
#endif

namespace folder {

void Fd::reset(int fd) {
  if (fd_ >= 0) close(fd_);
  fd_ = fd;
}

namespace {

constexpr int kMostLinks = 40;  // as the kernel allows in one path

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

// Others than this account (and root, who may write anything anyway) may write the folder: a
// group or other write bit, or an owner that is another account.
bool others_may_write(const struct stat& d) {
  return (d.st_mode & 022) != 0 || (d.st_uid != geteuid() && d.st_uid != 0);
}

bool others_may_write(int dir) {
  struct stat st {};
  return fstat(dir, &st) != 0 || others_may_write(st);
}

// Splits a path into its parts, dropping empty ones and "."; pushed so that the first part is
// the stack's last.
void push_parts(const std::string& path, std::vector<std::string>& todo) {
  std::vector<std::string> parts;
  std::size_t i = 0;
  while (i <= path.size()) {
    const std::size_t j = std::min(path.find('/', i), path.size());
    std::string part = path.substr(i, j - i);
    if (!part.empty() && part != ".") parts.push_back(std::move(part));
    i = j + 1;
  }
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) todo.push_back(std::move(*it));
}

// Whether a link of status `link` in `dir` is followed (the rule in folder.h).
bool trusted_link(int dir, const struct stat& link) {
  struct stat d {};
  if (fstat(dir, &d) != 0) return false;
  if (!others_may_write(d)) return link.st_uid == geteuid() || link.st_uid == 0;
  return link.st_uid == geteuid() && link.st_nlink == 1;
}

// Reads the link `name` in `dir` if it is to be followed. Opening the link itself makes the
// status checked and the target read one and the same.
// 1: followed (target set); 0: not a link; -1: a link not to be followed, or an error.
int trusted_target(int dir, const std::string& name, std::string& target) {
  struct stat st {};
  if (fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT ? 0 : -1;
  if (!S_ISLNK(st.st_mode)) return 0;
  char buf[4096];
#ifdef __linux__
  const Fd link(openat(dir, name.c_str(), QUILM_O_PATH | O_NOFOLLOW | O_CLOEXEC));
  if (link.get() < 0 || fstat(link.get(), &st) != 0) return -1;
  if (!S_ISLNK(st.st_mode)) return 0;  // replaced meanwhile by what is no link
  const bool trusted = trusted_link(dir, st);
  const ssize_t n = trusted ? readlinkat(link.get(), "", buf, sizeof buf - 1) : 0;
#else
  const bool trusted = trusted_link(dir, st);
  const ssize_t n = trusted ? readlinkat(dir, name.c_str(), buf, sizeof buf - 1) : 0;
#endif
  if (!trusted) {
    std::fprintf(stderr, "quilm: %s is a link %s; it is not followed\n", cp850::printable(name).c_str(),
                 st.st_uid != geteuid() ? "made by another account" : "with a second name (a hard link)");
    errno = ELOOP;
    return -1;
  }
  if (n <= 0) return -1;
  target.assign(buf, static_cast<std::size_t>(n));
  return 1;
}

}  // namespace

bool locate(const char* path, bool follow_leaf, Place& out) {
  std::vector<std::string> todo;
  const std::string whole = path;
  Fd dir(open(whole.starts_with('/') ? "/" : ".", QUILM_O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0) return false;
  push_parts(whole, todo);
  if (todo.empty()) {
    errno = EISDIR;
    return false;
  }
  int links = 0;
  while (!todo.empty()) {
    std::string part = std::move(todo.back());
    todo.pop_back();
    if (todo.empty() && !follow_leaf) {
      out.leaf = std::move(part);
      break;
    }
    std::string target;
    const int link = trusted_target(dir.get(), part, target);
    if (link < 0) return false;
    if (link > 0) {
      if (++links > kMostLinks) {
        errno = ELOOP;
        return false;
      }
      if (target.starts_with('/')) {
        dir.reset(open("/", QUILM_O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (dir.get() < 0) return false;
      }
      push_parts(target, todo);
      if (todo.empty()) {
        errno = EISDIR;
        return false;
      }
      continue;
    }
    if (todo.empty()) {
      out.leaf = std::move(part);
      break;
    }
    Fd next(openat(dir.get(), part.c_str(), QUILM_O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (next.get() < 0) return false;
    dir = std::move(next);
  }
  // The folder as one that can be read and synced.
  Fd readable(openat(dir.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  out.dir = readable.get() >= 0 ? std::move(readable) : std::move(dir);
  out.shared = others_may_write(out.dir.get());
  return true;
}

Open open_in(const Place& place, const std::string& leaf, bool write, Fd& fd, struct stat* st) {
  struct stat own {};
  if (st == nullptr) st = &own;
  // In a shared folder a second name is refused before anything is opened (and again after).
  if (place.shared && fstatat(place.dir.get(), leaf.c_str(), st, AT_SYMLINK_NOFOLLOW) == 0 &&
      S_ISREG(st->st_mode) && st->st_nlink != 1) {
    std::fprintf(stderr, "quilm: %s has another name in a folder that others may write; it is not used\n",
                 cp850::printable(leaf).c_str());
    errno = EMLINK;
    return Open::failed;
  }
  fd.reset(openat(place.dir.get(), leaf.c_str(),
                  (write ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
  if (fd.get() < 0) return errno == ENOENT ? Open::missing : Open::failed;
  const auto refuse = [&](int e) {
    fd.reset();
    errno = e;
    return Open::failed;
  };
  if (fstat(fd.get(), st) != 0) return refuse(errno);
  if (!S_ISREG(st->st_mode) || made_by_the_kernel(fd.get())) return refuse(EINVAL);
  if (place.shared && st->st_nlink != 1) {
    std::fprintf(stderr, "quilm: %s has another name in a folder that others may write; it is not used\n",
                 cp850::printable(leaf).c_str());
    return refuse(EMLINK);
  }
  return Open::ok;
}

Open open_path(const char* path, Fd& fd, struct stat* st) {
  Place place;
  if (!locate(path, true, place)) return errno == ENOENT ? Open::missing : Open::failed;
  return open_in(place, place.leaf, false, fd, st);
}

// --- The writer ------------------------------------------------------------------------------

namespace {

// The mode and group of a scratch file: those of `like` if given, the process's defaults
// otherwise; in a shared folder and `group_shared`, group read and write and, for a new file,
// the folder's group. Set on the descriptor, and only on a file this account owns that has one
// name: false otherwise (someone linked it meanwhile).
bool set_mode(int fd, const Place& place, const struct stat* like, bool group_shared) {
  struct stat made {};
  if (fstat(fd, &made) != 0) return false;
  if (made.st_uid != geteuid() || made.st_nlink != 1 || !S_ISREG(made.st_mode)) {
    errno = EMLINK;
    return false;
  }
  mode_t mode = (like != nullptr ? like->st_mode : made.st_mode) & 0777;
  gid_t group = like != nullptr ? like->st_gid : made.st_gid;
  struct stat d {};
  if (group_shared && place.shared && fstat(place.dir.get(), &d) == 0) {
    mode |= 060;
    if (like == nullptr) group = d.st_gid;
  }
  // Not a member of that group: the file keeps the process's.
  if (group != made.st_gid && fchown(fd, static_cast<uid_t>(-1), group) != 0) {
  }
  if ((mode != (made.st_mode & 0777) || group != made.st_gid) && fchmod(fd, mode) != 0) {
  }
  return true;
}

// Twelve hex digits nobody can foresee; the exclusive create is what makes a scratch file safe,
// these only keep writers apart.
std::string random_tag() {
  unsigned char r[6] = {};
  if (getentropy(r, sizeof r) != 0) {
    const auto t =
        static_cast<std::uint64_t>(getpid()) * 0x9e3779b97f4a7c15u ^ reinterpret_cast<std::uintptr_t>(r);
    std::memcpy(r, &t, sizeof r);
  }
  char tag[13];
  std::snprintf(tag, sizeof tag, "%02x%02x%02x%02x%02x%02x", r[0], r[1], r[2], r[3], r[4], r[5]);
  return tag;
}

}  // namespace

bool Scratch::fail(int e) {
  error_ = e;
  discard();
  return false;
}

bool Scratch::start(const Place& place, const std::string& leaf, ScratchName name, const struct stat* like,
                    bool group_shared) {
  discard();
  place_ = &place;
  leaf_ = leaf;
  error_ = 0;
  for (int tries = 0; tries < 100; ++tries) {
    scratch_ = std::string(name.prefix) + leaf + name.middle + random_tag() + name.suffix;
    fd_.reset(openat(place.dir.get(), scratch_.c_str(),
                     O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666));
    if (fd_.get() >= 0) break;
    if (errno != EEXIST && errno != EINTR) {
      error_ = errno;
      scratch_.clear();
      return false;
    }
  }
  if (fd_.get() < 0) {
    error_ = EEXIST;
    scratch_.clear();
    return false;
  }
  if (!set_mode(fd_.get(), place, like, group_shared)) return fail(errno);
  return true;
}

bool Scratch::write(const void* bytes, std::size_t n) {
  const char* p = static_cast<const char*>(bytes);
  while (n > 0) {
    const ssize_t w = ::write(fd_.get(), p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return fail(w < 0 ? errno : EIO);
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

bool Scratch::finish(bool sync, bool replace) {
  if (fd_.get() < 0) return false;
  if (sync && fsync(fd_.get()) != 0) return fail(errno);
  if (close(fd_.release()) != 0) return fail(errno);
  const int dir = place_->dir.get();
  int moved = -1;
  if (replace) {
    moved = renameat(dir, scratch_.c_str(), dir, leaf_.c_str());
  } else {
#ifdef RENAME_NOREPLACE
    moved = renameat2(dir, scratch_.c_str(), dir, leaf_.c_str(), RENAME_NOREPLACE);
    if (moved != 0 && (errno == EINVAL || errno == ENOSYS || errno == ENOTSUP))
#endif
    {
      // No such rename on this file system: a new name by link, which fails on any that exists.
      moved = linkat(dir, scratch_.c_str(), dir, leaf_.c_str(), 0);
      if (moved == 0) unlinkat(dir, scratch_.c_str(), 0);
    }
  }
  if (moved != 0) return fail(errno);
  scratch_.clear();
  // The rename itself reaches the disk with the folder (some file systems cannot sync a folder;
  // the file is in place all the same).
  if (sync) fsync(dir);
  return true;
}

void Scratch::discard() {
  if (scratch_.empty()) return;
  fd_.reset();
  if (place_ != nullptr) unlinkat(place_->dir.get(), scratch_.c_str(), 0);
  scratch_.clear();
}

int make_anew(const char* path) {
  Place place;
  if (!locate(path, true, place)) return -1;
  struct stat st {};
  if (fstatat(place.dir.get(), place.leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    if (!S_ISREG(st.st_mode) || (place.shared && st.st_nlink != 1)) {
      errno = S_ISREG(st.st_mode) ? EMLINK : EINVAL;
      return -1;
    }
  } else if (errno != ENOENT) {
    return -1;
  }
  Scratch s;
  if (!s.start(place, place.leaf)) {
    errno = s.error();
    return -1;
  }
  const int fd = fcntl(s.fd(), F_DUPFD_CLOEXEC, 0);
  if (fd < 0 || !s.finish(false)) {
    const int e = fd < 0 ? errno : s.error();
    if (fd >= 0) close(fd);
    errno = e;
    return -1;
  }
  return fd;
}

void remove_stale(const Place& place, const std::string& leaf) {
  const int dup = fcntl(place.dir.get(), F_DUPFD_CLOEXEC, 0);
  if (dup < 0) return;
  DIR* d = fdopendir(dup);
  if (d == nullptr) {
    close(dup);
    return;
  }
  lseek(dup, 0, SEEK_SET);
  const std::string start = leaf + kBeside.middle;
  std::vector<std::string> stale;
  for (const dirent* e; (e = readdir(d)) != nullptr;) {
    const std::string_view n = e->d_name;
    // Twelve hex digits, or the eight letters and digits of the game's earlier versions.
    const std::string_view tag = n.starts_with(start) ? n.substr(start.size()) : std::string_view();
    const bool tagged =
        (tag.size() == 12 || tag.size() == 8) &&
        tag.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789") == std::string_view::npos;
    if (tagged) stale.emplace_back(n);
  }
  closedir(d);
  // Only a name goes: a link planted under such a name loses its name, never its file.
  for (const std::string& n : stale) unlinkat(place.dir.get(), n.c_str(), 0);
}

bool move_aside(const Place& place, const std::string& leaf, std::string& kept) {
  const int dir = place.dir.get();
  for (int i = 0; i < 100; ++i) {
    kept = leaf + ".old" + (i == 0 ? std::string() : std::to_string(i));
#ifdef RENAME_NOREPLACE
    if (renameat2(dir, leaf.c_str(), dir, kept.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno == EEXIST) continue;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
#endif
    if (linkat(dir, leaf.c_str(), dir, kept.c_str(), 0) == 0) {
      unlinkat(dir, leaf.c_str(), 0);
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

std::string cause(int error) {
  switch (error) {
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
      return "no space left on the disk";
    case EROFS:
      return "the disk is read-only";
    case EIO:
      return "an input/output error";
    case EMLINK:
      return "it has another name (a hard link)";
    case ELOOP:
      return "a link that is not followed";
    default:
      return std::strerror(error);
  }
}

}  // namespace folder
