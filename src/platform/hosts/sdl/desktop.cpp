// The desktop's pieces of the window's host: the clock, the short Compose table, the terminal.
#include "platform/hosts/sdl/desktop.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/core/keys.h"

#ifndef QUILM_COMPOSE_REL
#define QUILM_COMPOSE_REL ""  // built without a short Compose table
#endif

namespace machine {

std::int64_t clock_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// libX11 reads the locale's whole Compose table when a window opens its keyboard, ~8 ms of
// start-up for the UTF-8 locales; quilm.XCompose, made at build time, holds just the sequences
// that type what the game takes. Used only where that table would be read, and never in place
// of a table of the player's own.
void use_short_compose() {
  const auto exists = [](const std::string& path, bool regular) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && (!regular || S_ISREG(st.st_mode));
  };
  if (std::getenv("XCOMPOSEFILE")) return;
  const char* home = std::getenv("HOME");
  if (home && exists(std::string(home) + "/.XCompose", false)) return;
  const char* locale = nullptr;
  for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"})
    if (const char* v = std::getenv(var); v && *v) {
      locale = v;
      break;
    }
  if (!locale) return;
  const char* x_locales = std::getenv("XLOCALEDIR");
  std::string text;
  if (std::FILE* dir = std::fopen(
          (std::string(x_locales && *x_locales ? x_locales : "/usr/share/X11/locale") + "/compose.dir")
              .c_str(),
          "r")) {
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, dir)) > 0;) text.append(buf, n);
    std::fclose(dir);
  }
  if (!locale_uses_utf8_compose(text, locale)) return;
  char exe[4096];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe);
  if (n <= 0 || n >= static_cast<ssize_t>(sizeof exe)) return;
  std::string bin(exe, static_cast<std::size_t>(n));
  bin.erase(bin.find_last_of('/') + 1);
  for (const std::string& table : {bin + "quilm.XCompose", bin + QUILM_COMPOSE_REL}) {
    if (exists(table, true)) {
      setenv("XCOMPOSEFILE", table.c_str(), 0);
      return;
    }
  }
}

// Waits up to timeout_ms for bytes on stdin; false at the end of input.
bool read_terminal(int timeout_ms, std::string& bytes) {
  pollfd p{0, POLLIN, 0};
  if (poll(&p, 1, timeout_ms) <= 0) return true;
  char buf[64];
  const ssize_t n = read(0, buf, sizeof buf);
  if (n <= 0) return false;
  bytes.append(buf, static_cast<std::size_t>(n));
  return true;
}

}  // namespace machine
