// The game's own files on POSIX, on folder.h's rules: ordinary files only, trusted links only,
// the table written whole by the scratch writer, and the lock that many copies wait for in turn.
#include "platform/dos/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "platform/core/core.h"
#include "platform/dos/cp850.h"
#include "platform/dos/folder.h"

using folder::Fd;
using folder::Open;
using folder::Place;

namespace {

FileOpen as_file_open(Open o, Fd& fd, std::FILE** f) {
  if (o != Open::ok) return o == Open::missing ? FileOpen::missing : FileOpen::failed;
  *f = fdopen(fd.get(), "rb");
  if (*f == nullptr) return FileOpen::failed;
  fd.release();
  return FileOpen::ok;
}

// A name as a message quotes it: no control or invisible character reaches the terminal.
std::string shown(std::string_view name) { return cp850::printable(name); }

// A file whose every write bit is off: made read-only on purpose, never replaced.
bool read_only(const struct stat& st) { return (st.st_mode & 0222) == 0; }

}  // namespace

FileOpen file_open_read(const char* name, std::FILE** f) {
  *f = nullptr;
  Fd fd;
  return as_file_open(folder::open_path(name, fd), fd, f);
}

std::vector<std::string> file_list(bool (*wanted)(std::string_view name), std::size_t most) {
  std::vector<std::string> names;
  DIR* d = opendir(".");
  if (d == nullptr) return names;
  for (const dirent* e; names.size() < most && (e = readdir(d)) != nullptr;) {
    if (!wanted(e->d_name)) continue;
    // Looked at, not opened: what is listed but cannot be read is the reader's to report.
    Place place;
    struct stat st {};
    if (folder::locate(e->d_name, true, place) &&
        fstatat(place.dir.get(), place.leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
        (!place.shared || st.st_nlink == 1))
      names.emplace_back(e->d_name);
  }
  closedir(d);
  return names;
}

FileOpen file_open_table(const char* name, std::FILE** f) { return file_open_read(name, f); }

bool file_replace(const char* name, const char* bytes, std::size_t n) {
  Place place;
  const auto say = [&](const std::string& why) {
    std::fprintf(stderr, "quilm: %s cannot be written: %s\n", shown(name).c_str(), why.c_str());
    return false;
  };
  if (!folder::locate(name, true, place)) return say(folder::cause(errno));
  struct stat old {};
  const bool exists = fstatat(place.dir.get(), place.leaf.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
  if (!exists && errno != ENOENT) return say(folder::cause(errno));
  if (exists && !S_ISREG(old.st_mode)) return say("it is not an ordinary file");
  if (exists && read_only(old)) return say("it is read-only");
  folder::Scratch s;
  if (!s.start(place, place.leaf, folder::kBeside, exists ? &old : nullptr, true) || !s.write(bytes, n) ||
      !s.finish(machine::files_reach_disk()))
    return say(folder::cause(s.error()));
  machine::file_committed();
  return true;
}

bool file_move_aside(const char* name) {
  Place place;
  std::string kept;
  if (!folder::locate(name, true, place) || !folder::move_aside(place, place.leaf, kept)) {
    std::fprintf(stderr, "quilm: %s is no table and cannot be moved aside: %s\n", shown(name).c_str(),
                 folder::cause(errno).c_str());
    return false;
  }
  std::fprintf(stderr, "quilm: %s was no table; it is kept as %s\n", shown(name).c_str(),
               shown(kept).c_str());
  return true;
}

void file_remove(const char* name) {
  Place place;
  if (folder::locate(name, true, place)) unlinkat(place.dir.get(), place.leaf.c_str(), 0);
}

#ifndef __EMSCRIPTEN__

namespace {

int g_lock_fd = -1;

extern "C" void on_lock_tick(int) {}

// A tick a second to this thread while a lock is waited for: it interrupts the blocking call, so
// that the wait can say so and give up in time (a process-wide alarm could go to another of the
// program's threads). The signal's old handler comes back afterwards.
class Ticker {
 public:
  Ticker() {
    struct sigaction sa {};
    sa.sa_handler = on_lock_tick;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no SA_RESTART: the blocked call returns EINTR
    sigaction(SIGALRM, &sa, &old_);
    sigevent ev{};
    ev.sigev_signo = SIGALRM;
#ifdef SIGEV_THREAD_ID
    ev.sigev_notify = SIGEV_THREAD_ID;
    ev._sigev_un._tid = gettid();
#else
    ev.sigev_notify = SIGEV_SIGNAL;
#endif
    armed_ = timer_create(CLOCK_MONOTONIC, &ev, &timer_) == 0;
    const itimerspec every{{1, 0}, {1, 0}};
    if (armed_) timer_settime(timer_, 0, &every, nullptr);
  }
  ~Ticker() {
    if (armed_) timer_delete(timer_);
    sigaction(SIGALRM, &old_, nullptr);
  }
  Ticker(const Ticker&) = delete;
  Ticker& operator=(const Ticker&) = delete;

 private:
  struct sigaction old_ {};
  timer_t timer_{};
  bool armed_ = false;
};

// Opens the lock file `lock` of `place` for writing, making it when missing, by the scratch
// writer (its mode and group set on the descriptor, never by name). A lock file that cannot be
// used (this account may not write it, it has a second name, it is no ordinary file) is
// replaced, in a shared folder, by a new one that the group may write, so that nobody is locked
// out for good and nothing of anyone's is locked in its place; first its flock is waited for,
// so that whoever holds the old file's lock is done before the new one can be taken.
int open_lock_file(const Place& place, const std::string& lock,
                   std::chrono::steady_clock::time_point give_up) {
  Fd fd;
  const Open o = folder::open_in(place, lock, true, fd);
  if (o == Open::ok) return fd.release();
  if (o == Open::failed && !place.shared) return -1;
  Fd old;
  if (o == Open::failed && folder::open_in(place, lock, false, old) == Open::ok)
    while (flock(old.get(), LOCK_EX) != 0 && errno == EINTR && std::chrono::steady_clock::now() < give_up) {
    }
  folder::Scratch s;
  if (!s.start(place, lock, folder::kBeside, nullptr, true)) return -1;
  Fd mine(fcntl(s.fd(), F_DUPFD_CLOEXEC, 0));
  if (mine.get() < 0) return -1;
  // A missing one is made only where none stands: another copy may be making it now.
  if (s.finish(false, o != Open::missing)) return mine.release();
  if (o != Open::missing || s.error() != EEXIST) return -1;
  return folder::open_in(place, lock, true, fd) == Open::ok ? fd.release() : -1;
}

// Waits for the lock on `fd` (a record lock, then a flock of it), in turn, until `give_up`.
// 1: held; 0: not had in time; -1: the file system has no locks, or another error (errno).
int wait_for(int fd, const std::string& lock, std::chrono::steady_clock::time_point give_up, bool& said) {
  const auto began = std::chrono::steady_clock::now();
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
#ifdef F_OFD_SETLKW
  constexpr int kWaitLock = F_OFD_SETLKW;  // also holds against another opening in this process
#else
  constexpr int kWaitLock = F_SETLKW;
#endif
  bool record = false;
  for (;;) {
    const int got = record ? flock(fd, LOCK_EX) : fcntl(fd, kWaitLock, &fl);
    if (got == 0) {
      if (record) return 1;
      record = true;
      continue;
    }
    if (errno != EINTR && errno != EAGAIN && errno != EACCES && errno != EDEADLK) return -1;
    const auto now = std::chrono::steady_clock::now();
    if (!said && now - began >= std::chrono::seconds(3)) {
      std::fprintf(stderr, "quilm: waiting for %s, held by another copy of the game or another program\n",
                   shown(lock).c_str());
      said = true;
    }
    if (now >= give_up) return 0;
  }
}

}  // namespace

bool file_lock(const char* name) {
  if (g_lock_fd >= 0) return false;
  Place place;
  if (!folder::locate(name, true, place)) return false;
  const std::string lock = place.leaf + ".lock";
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(file_lock_wait_ms);
  bool said = false;
  const Ticker ticker;  // before the lock file is opened: its replacement may wait too
  // A lock file replaced while it was waited for (its name now names another) locks nothing:
  // the lock is taken again on the file that the name holds now.
  for (int tries = 0; tries < 20; ++tries) {
    Fd fd(open_lock_file(place, lock, give_up));
    if (fd.get() < 0) {
      std::fprintf(stderr, "quilm: %s cannot be opened: %s\n", shown(lock).c_str(),
                   folder::cause(errno).c_str());
      return false;
    }
    const int got = wait_for(fd.get(), lock, give_up, said);
    if (got < 0) {
      if (errno == ENOLCK || errno == EOPNOTSUPP || errno == EINVAL)
        std::fprintf(stderr, "quilm: %s cannot be locked: this file system has no locks\n",
                     shown(lock).c_str());
      else
        std::fprintf(stderr, "quilm: %s cannot be locked: %s\n", shown(lock).c_str(), std::strerror(errno));
      return false;
    }
    if (got == 0) {
      std::fprintf(stderr, "quilm: %s is held by another program (waited %d s)\n", shown(lock).c_str(),
                   file_lock_wait_ms / 1000);
      return false;
    }
    struct stat held {
    }, named{};
    if (fstat(fd.get(), &held) == 0 &&
        fstatat(place.dir.get(), lock.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
      g_lock_fd = fd.release();
      folder::remove_stale(place, place.leaf);
      return true;
    }
  }
  std::fprintf(stderr, "quilm: %s keeps being replaced; it is not used\n", shown(lock).c_str());
  return false;
}

void file_unlock() {
  if (g_lock_fd < 0) return;
  close(g_lock_fd);  // the locks go with the file
  g_lock_fd = -1;
}

#endif
