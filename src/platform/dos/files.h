// The game's own files on the host: opening a file that must be an ordinary one, replacing a
// file's content so that it is never lost, and the lock under which many copies of the game
// share one hall of fame. Names are relative to the current directory. Nothing here blocks on
// a FIFO, a device or a file that the kernel makes as it is read, and nothing writes through a
// link it did not expect: the contract of each service is given beside it.
//
// The hall of fame may be shared by several accounts, each of whom may write its folder and so
// put anything there. Its services follow only the links that this account made (and the
// system's own, root's in folders root alone may write): the player's own link from their folder
// into a shared one is followed, a link that another account put in its place never is. So a
// player who shares a table may spoil the table, but never make another player's game read,
// write or create any other file.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

enum class FileOpen {
  ok,       // opened
  missing,  // no such file (nor anything a link names): the only case where it may be created
  failed,   // anything else: not an ordinary file (FIFO, device, directory), no permission,
            // a link that loops, an I/O error
};

// Opens `name` for reading in binary: an ordinary file only, opened without waiting (a FIFO or a
// device is refused), found through trusted links only and, in a folder that others may write
// (`quilm --here` in a shared folder), of one name only (the rules in platform/dos/folder.h). On
// `ok`, *f is the open file (close it with std::fclose; a read that fails later shows in
// std::ferror); otherwise *f is nullptr.
FileOpen file_open_read(const char* name, std::FILE** f);

// The names of the current directory that `wanted` takes and that file_open_read would open, in the
// directory's own order, at most `most` of them.
std::vector<std::string> file_list(bool (*wanted)(std::string_view name), std::size_t most);

// Opens the hall of fame `name` for reading, as file_open_read does (the same rules for links and
// second names: platform/dos/folder.h). A link not followed is `failed`.
FileOpen file_open_table(const char* name, std::FILE** f);

// Makes `bytes` the whole content of the file `name` (the hall of fame, or the record kept for
// it), all or nothing. Its folders and this account's trusted links are followed: the file at
// their end is the one replaced, and the links stay. The new content is written by the one
// scratch-and-rename writer (folder.h) beside that file, with the old file's permissions and
// group (the process's defaults for a new file; in a folder that others may write, with group
// read and write whatever the umask), flushed to the disk, renamed over the file, and the folder
// flushed too. A file whose every write bit is off (made read-only, 444) is not written. True
// when all of that worked. False otherwise, with one line on standard error naming the cause
// ("no space left on the disk", "read-only"); the file is then as it was.
bool file_replace(const char* name, const char* bytes, std::size_t n);

// Renames the file `name` (found as above) to a free name beside it (name.old, name.old1 ...),
// so that what is not a table is kept when a table is written in its place; a line on standard
// error says where it went. False when it could not be moved.
bool file_move_aside(const char* name);

// Removes the file `name` (found as above; a link of the player's stays, its file goes).
void file_remove(const char* name);

// Takes the exclusive lock of the hall of fame `name` (found as above), waiting for it in turn
// for at most file_lock_wait_ms, with one line on standard error once the wait passes a few
// seconds. Natively it is a blocking open file description's record lock on the lock file
// `name.lock` beside it (made when missing, never through a link, writable by the group in a
// shared folder), which holds between processes, between the users of one machine and over
// NFS, and a flock of the same file, so that the locks of scripts (flock(1)) count too. The
// scratch files of `name` that killed copies left are removed once it is held. In the browser,
// a Web Lock of the page's origin, after which `name` is read afresh from the browser's storage.
// False when the lock cannot be had in time or the lock file cannot be opened; nothing is then
// held, and a line on standard error says why (held by another program, no locks on this file
// system). One lock at a time.
bool file_lock(const char* name);

// Gives the lock back. In the browser, the files written under it are stored first, so that
// whoever takes the lock next reads them.
void file_unlock();

// As long as a busy classroom's disk may keep the lock's holders (300 copies finishing at once).
inline constexpr int kFileLockWaitMs = 60000;
inline int file_lock_wait_ms = kFileLockWaitMs;  // tests shorten it
