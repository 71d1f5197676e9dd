// quilm-theme's reading and writing of files.
#include "themetool/fitxers.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/dos/folder.h"

namespace tema {

namespace fs = std::filesystem;

namespace {

std::string no_ordinari() { return "not an ordinary file"; }

}  // namespace

bool llegir_fitxer(const fs::path& fitxer, std::size_t maxim, std::string& bytes, Troballa& error) {
  bytes.clear();
  const auto falla = [&](std::string causa) {
    error = {0, Gravetat::error, "unreadable", {std::move(causa)}};
    return false;
  };
  // The game's own opening (platform/dos/folder.h): trusted links only, an ordinary file opened
  // without waiting (a FIFO or a device is refused), of one name in a folder others may write.
  struct stat st {};
  folder::Fd d;
  if (folder::open_path(fitxer.c_str(), d, &st) != folder::Open::ok)
    return falla(errno == EINVAL ? no_ordinari() : folder::cause(errno));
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
    const ssize_t r = ::read(d.get(), bytes.data() + n, bytes.size() - n);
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
  // The one scratch writer of the game's (platform/dos/folder.h): a hidden scratch name (the game
  // lists no file that starts with a dot), the folders walked by the trusted links only, and
  // what stands at `desti` itself replaced, never followed.
  folder::Place lloc;
  folder::Scratch s;
  if (!folder::locate(desti.c_str(), false, lloc)) {
    causa = folder::cause(errno);
    return Escrit::error;
  }
  if (!s.start(lloc, lloc.leaf, {".", ".", ".part"}) || !s.write(bytes.data(), bytes.size()) ||
      !s.finish(true, substituir)) {
    if (!substituir && s.error() == EEXIST) return Escrit::ja_hi_es;
    causa = std::strerror(s.error());
    return Escrit::error;
  }
  return Escrit::fet;
}

}  // namespace tema
