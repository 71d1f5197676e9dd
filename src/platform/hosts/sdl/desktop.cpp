// The desktop's pieces of the window's host: the clock, the short Compose table, the terminal.
#include "platform/hosts/sdl/desktop.h"

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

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
  namespace fs = std::filesystem;
  if (std::getenv("XCOMPOSEFILE")) return;
  std::error_code ec;
  const char* home = std::getenv("HOME");
  if (home && fs::exists(fs::path(home) / ".XCompose", ec)) return;
  const char* locale = nullptr;
  for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"})
    if (const char* v = std::getenv(var); v && *v) {
      locale = v;
      break;
    }
  if (!locale) return;
  const char* x_locales = std::getenv("XLOCALEDIR");
  std::ifstream dir(fs::path(x_locales && *x_locales ? x_locales : "/usr/share/X11/locale") / "compose.dir");
  const std::string text{std::istreambuf_iterator<char>(dir), std::istreambuf_iterator<char>()};
  if (!locale_uses_utf8_compose(text, locale)) return;
  const fs::path bin = fs::read_symlink("/proc/self/exe", ec).parent_path();
  if (ec) return;
  for (const fs::path& table : {bin / "quilm.XCompose", bin / QUILM_COMPOSE_REL}) {
    if (fs::is_regular_file(table, ec)) {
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
