// quilm-theme's reading and writing of files.
#include "themetool/fitxers.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace tema {

namespace fs = std::filesystem;

namespace {

// A descriptor closed when it goes.
struct Descriptor {
  int fd = -1;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

std::string no_ordinari() { return "not an ordinary file"; }

}  // namespace

bool llegir_fitxer(const fs::path& fitxer, std::size_t maxim, std::string& bytes, Troballa& error) {
  bytes.clear();
  const auto falla = [&](std::string causa) {
    error = {0, Gravetat::error, "unreadable", {std::move(causa)}};
    return false;
  };
  // A FIFO opened for reading waits for a writer, a device may do anything: neither is opened
  // when the name says what it is, and what was opened is checked again (it may have changed).
  struct stat st {};
  if (::stat(fitxer.c_str(), &st) != 0) return falla(std::strerror(errno));
  if (!S_ISREG(st.st_mode)) return falla(no_ordinari());
  Descriptor d;
  do d.fd = ::open(fitxer.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  while (d.fd < 0 && errno == EINTR);
  if (d.fd < 0) return falla(std::strerror(errno));
  if (::fstat(d.fd, &st) != 0) return falla(std::strerror(errno));
  if (!S_ISREG(st.st_mode)) return falla(no_ordinari());
  if (static_cast<std::uintmax_t>(st.st_size) > maxim) {
    error = {0, Gravetat::error, "too-big", {std::to_string(maxim >> 20)}};
    return false;
  }
  // The size is only a hint (a file of /proc says 0 and holds more): read to the end, one byte
  // past the limit at most.
  bytes.resize(static_cast<std::size_t>(st.st_size) + 1);
  std::size_t n = 0;
  for (;;) {
    if (n == bytes.size()) {
      if (n > maxim) break;
      bytes.resize(std::min(maxim + 1, std::max<std::size_t>(n * 2, 4096)));
    }
    const ssize_t r = ::read(d.fd, bytes.data() + n, bytes.size() - n);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      const int e = errno;
      bytes.clear();
      return falla(std::strerror(e));
    }
    if (r == 0) break;
    n += static_cast<std::size_t>(r);
  }
  if (n > maxim) {
    bytes.clear();
    error = {0, Gravetat::error, "too-big", {std::to_string(maxim >> 20)}};
    return false;
  }
  bytes.resize(n);
  return true;
}

Escrit escriure_fitxer(const fs::path& desti, std::string_view bytes, bool substituir, std::string& causa) {
  const fs::path carpeta = desti.has_parent_path() ? desti.parent_path() : fs::path(".");
  // A hidden name (the game lists no file that starts with a dot) that nobody can foresee.
  fs::path temporal;
  Descriptor d;
  for (int intent = 0; intent < 16 && d.fd < 0; ++intent) {
    unsigned char r[6];
    if (::getrandom(r, sizeof r, 0) != static_cast<ssize_t>(sizeof r)) {
      causa = std::strerror(errno);
      return Escrit::error;
    }
    char sufix[16];
    std::snprintf(sufix, sizeof sufix, "%02x%02x%02x%02x%02x%02x", r[0], r[1], r[2], r[3], r[4], r[5]);
    temporal = carpeta / ("." + desti.filename().string() + "." + sufix + ".part");
    d.fd = ::open(temporal.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
    if (d.fd < 0 && errno != EEXIST && errno != EINTR) {
      causa = std::strerror(errno);
      return Escrit::error;
    }
  }
  if (d.fd < 0) {
    causa = std::strerror(EEXIST);
    return Escrit::error;
  }
  const auto falla = [&](int e) {
    causa = std::strerror(e);
    ::unlink(temporal.c_str());
    return Escrit::error;
  };
  for (std::size_t n = 0; n < bytes.size();) {
    const ssize_t w = ::write(d.fd, bytes.data() + n, bytes.size() - n);
    if (w < 0 && errno == EINTR) continue;
    if (w < 0) return falla(errno);
    n += static_cast<std::size_t>(w);
  }
  if (::fsync(d.fd) != 0) return falla(errno);
  const int fd = d.fd;
  d.fd = -1;
  if (::close(fd) != 0) return falla(errno);
  if (substituir) {
    // rename replaces a link that stands there, never what it points at.
    if (::rename(temporal.c_str(), desti.c_str()) != 0) return falla(errno);
    return Escrit::fet;
  }
  // Put in place only if nothing stands there at that moment: renameat2 with RENAME_NOREPLACE,
  // or a hard link where the file system lacks it (both fail on any name that exists, a
  // dangling link included).
  if (::renameat2(AT_FDCWD, temporal.c_str(), AT_FDCWD, desti.c_str(), RENAME_NOREPLACE) == 0)
    return Escrit::fet;
  int e = errno;
  if (e == EINVAL || e == ENOSYS || e == ENOTSUP) {
    if (::link(temporal.c_str(), desti.c_str()) == 0) {
      ::unlink(temporal.c_str());
      return Escrit::fet;
    }
    e = errno;
  }
  ::unlink(temporal.c_str());
  if (e == EEXIST) return Escrit::ja_hi_es;
  causa = std::strerror(e);
  return Escrit::error;
}

}  // namespace tema
