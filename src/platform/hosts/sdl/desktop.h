// What the window's host needs of the desktop besides SDL: the steady clock, the short Compose
// table and the terminal in raw mode for keys on the text screen.
#pragma once

#include <termios.h>

#include <cstdint>
#include <string>

namespace machine {

// The steady clock, in nanoseconds.
std::int64_t clock_ns();

// Has libX11 read the short Compose table made at build time, where it would read the long one.
void use_short_compose();

// Raw mode on stdin for as long as it lives. Ctrl+C is read as a byte and handed on as SIGINT
// once the terminal is restored.
class RawTerminal {
 public:
  explicit RawTerminal(bool want) {
    if (!want || tcgetattr(0, &saved_) != 0) return;
    termios raw = saved_;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG);
    raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    active_ = tcsetattr(0, TCSANOW, &raw) == 0;
  }
  ~RawTerminal() { restore(); }
  RawTerminal(const RawTerminal&) = delete;
  RawTerminal& operator=(const RawTerminal&) = delete;
  bool active() const { return active_; }
  void restore() {
    if (active_) tcsetattr(0, TCSANOW, &saved_);
    active_ = false;
  }

 private:
  termios saved_{};
  bool active_ = false;
};

// Waits up to timeout_ms for bytes on stdin; false at the end of input.
bool read_terminal(int timeout_ms, std::string& bytes);

}  // namespace machine
