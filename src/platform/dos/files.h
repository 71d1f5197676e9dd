// The game's own files on the host: opening a file that must be an ordinary one, replacing a
// file's content so that it is never lost, and the lock under which many copies of the game
// share one hall of fame. Names are relative to the current directory. Nothing here blocks on
// a FIFO or a device, and nothing writes through a link it did not expect: the contract of each
// service is given beside it.
#pragma once

#include <cstddef>
#include <cstdio>

enum class FileOpen {
  ok,       // opened
  missing,  // no such file (nor anything a link names): the only case where it may be created
  failed,   // anything else: not an ordinary file (FIFO, device, directory), no permission,
            // a link that loops, an I/O error
};

// Opens `name` for reading in binary. An ordinary file only, looked at before it is opened, so
// that a FIFO or a device is never opened and nothing waits. On `ok`, *f is the open file (close
// it with std::fclose; a read that fails later shows in std::ferror); otherwise *f is nullptr.
FileOpen file_open_read(const char* name, std::FILE** f);

// Makes `bytes` the whole content of `name`, all or nothing. A link is followed: the file it
// names (at the end of every link) is the one replaced, and the link stays. The new content is
// written to a scratch file that this call creates itself beside that file (exclusive create, a
// name of its own, never through a link), with the old file's permissions and group (the
// process's defaults for a new file), flushed to the disk, renamed over the file, and then the
// folder is flushed too. True when all of that worked. False otherwise; the file is then as it
// was, and the scratch file is gone.
bool file_replace(const char* name, const char* bytes, std::size_t n);

// Takes the exclusive lock of the file `name` (followed through links, as above), waiting for it
// at most kFileLockWaitMs. Natively it is a POSIX record lock on the lock file `name.lock`
// beside it (made when missing, never through a link), which holds between processes, between
// the users of one machine and over NFS; in the browser, a Web Lock of the page's origin,
// after which `name` is read afresh from the browser's storage. False when the lock cannot be
// had in time or the lock file cannot be opened; nothing is then held. One lock at a time.
bool file_lock(const char* name);

// Gives the lock back. In the browser, the files written under it are stored first, so that
// whoever takes the lock next reads them.
void file_unlock();

inline constexpr int kFileLockWaitMs = 5000;
