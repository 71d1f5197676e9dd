// Files in a folder that others may write: found through trusted links only, opened relative to
// their folder's descriptor, and written whole through one scratch-and-rename writer. The game's
// files, the replay tool's and quilm-theme's all go through here.
//
// A folder that others may write: one with a group or other write bit, or owned by an account
// other than this one and root (a player's home, to root's game). Which links are followed, at
// every step of a path:
// - In a folder that others may not write (the player's own, or root's alone, like /bin on a
//   merged /usr): the links this account made, and root's. Nobody else could have put them there.
// - In a folder that others may write (a shared table's, a classroom's): a link is followed only
//   when this account made it AND it has one name (st_nlink 1). A link the player made in their
//   home, hard-linked into the shared folder by root (or by anyone where fs.protected_hardlinks
//   is 0), is owned by the player but has two names: it is not followed, for the player or for
//   root. For the same reason a root-owned link there (/etc/localtime hard-linked in) never
//   leads a player's game, and leads root's only if it is root's own link of one name.
// The owner and the link count are read from the link itself, opened without following it, so
// that what is checked is what is read.
//
// The file at the end, in a folder that others may write, must be an ordinary file of one name
// (a hard link to a file of the player's would show it to everyone who may read the folder).
// It is opened with O_NONBLOCK, never waits on a FIFO or a device, and is checked on the opened
// descriptor. A file this module makes is never opened again by name: its mode and group are set
// on its descriptor, after checking that this account owns it and that it has one name.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace folder {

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
  void reset(int fd = -1);

 private:
  int fd_;
};

// A file's place: its folder, open, and its name there (never a link once found).
struct Place {
  Fd dir;
  std::string leaf;
  bool shared = false;  // others than this account may write the folder
};

// Finds the place of `path` (relative to the current folder, or absolute), walking its folders
// one at a time and following trusted links only (above). With `follow_leaf`, a trusted link at
// the end is followed too (a player's LETRAS -> shared table); without, the last name is the
// place itself, whatever stands there. The last name need not exist. False with errno set
// (ELOOP for a link not to be followed, with a line on standard error saying so).
bool locate(const char* path, bool follow_leaf, Place& out);

enum class Open { ok, missing, failed };

// Opens `leaf` of `place` for reading (or, with `write`, reading and writing, never created): an
// ordinary file, never a link, not one that the kernel makes as it is read (/proc), and of one
// name in a shared folder. `missing` only when there is no such name. On `ok` the descriptor
// is in `fd` and, if `st` is given, its status in *st; errno is set on `failed`.
Open open_in(const Place& place, const std::string& leaf, bool write, Fd& fd, struct stat* st = nullptr);

// locate(path, true) then open_in for reading.
Open open_path(const char* path, Fd& fd, struct stat* st = nullptr);

// How a writer's scratch file is named: prefix + leaf + middle + 12 random hex digits + suffix.
struct ScratchName {
  const char* prefix;
  const char* middle;
  const char* suffix;
};
inline constexpr ScratchName kBeside{"", ".new-", ""};  // LETRAS.new-0123456789ab

// The one scratch-and-rename writer: a new file made exclusively beside its place (O_EXCL,
// O_NOFOLLOW, a name nobody can foresee), written, flushed, and renamed into place, so that a
// reader sees the old file or the new one, never half of either. On any failure the scratch
// file is removed and error() holds the errno. Nothing here is opened again by name.
class Scratch {
 public:
  Scratch() = default;
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  ~Scratch() { discard(); }

  // Makes the scratch file for `leaf` of `place` (the place is borrowed until finish or
  // discard). With `like`, it takes that file's mode and (where this account may) its group;
  // with `group_shared` and a shared folder, group read and write whatever the umask, and the
  // folder's group for a new file, so that the others who share the folder may write it too.
  bool start(const Place& place, const std::string& leaf, ScratchName name = kBeside,
             const struct stat* like = nullptr, bool group_shared = false);
  // Appends bytes (write(2) itself, so that a test's shim sees every write).
  bool write(const void* bytes, std::size_t n);
  // The descriptor written, for a writer that needs a stdio stream of its own (it must dup it).
  int fd() const { return fd_.get(); }
  const std::string& name() const { return scratch_; }
  // Flushes to the disk (with `sync`), closes and renames over the place: with `replace` over
  // whatever name stands there, without only where none does (false with EEXIST otherwise).
  // With `sync` the folder is flushed after the rename.
  bool finish(bool sync, bool replace = true);
  // Removes the scratch file, if one is open.
  void discard();
  int error() const { return error_; }

 private:
  bool fail(int e);
  const Place* place_ = nullptr;
  std::string leaf_, scratch_;
  Fd fd_;
  int error_ = 0;
};

// Makes `path` anew and empty (an ordinary file of one name standing there is replaced, anything
// else refused; trusted links followed), by the writer above, and gives a descriptor for writing
// it as it goes (a session's recording). -1 with errno when it cannot.
int make_anew(const char* path);

// Removes the scratch files of `leaf` (kBeside names) that killed writers left in `place`.
// Called with the file's lock held, when no live writer can have one.
void remove_stale(const Place& place, const std::string& leaf);

// Renames `leaf` of `place` to the first of leaf.old, leaf.old1, leaf.old2... that is free; the
// new name in `kept`. False with errno when none could be had.
bool move_aside(const Place& place, const std::string& leaf, std::string& kept);

// A cause of a failed write in the words a player reads ("no space left on the disk").
std::string cause(int error);

}  // namespace folder
