// The model of the PC the game was written for: the video memory and colour registers, the text
// screen, the mouse driver's state, the keyboard buffer, the speaker and the far heap. The core
// (core.h) runs it on a host: a window, a page or a headless replay.
//
// Only the platform's own files include this header; the game sees the machine through
// graphics.h and dos.h.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

namespace machine {

inline constexpr int kWidth = 640;
inline constexpr int kMaxHeight = 480;
inline constexpr int kTextCols = 80;
inline constexpr int kTextRows = 25;

enum class Mode { Text, Graphics };

// The pixels the drawing has written since the presenter last looked: for each row the columns
// [first, end) (none while first >= end), and the rows [top, bottom) that hold every mark. The
// drawing marks what it writes where its pixels are stored, so that the presenter compares with
// the last frame only what was written. Off for a host that shows no frames (a replay that takes
// none): nothing is marked, and a frame, if one is sampled, is compared whole.
struct Written {
  std::array<std::uint16_t, kMaxHeight> first, end;
  int top = kMaxHeight, bottom = 0;
  bool on = true;
  Written() {
    first.fill(kWidth);
    end.fill(0);
  }
  // Columns [x0, x1) of row y, both within the screen.
  void mark(int y, int x0, int x1) {
    if (!on) return;
    if (x0 < first[y]) first[y] = static_cast<std::uint16_t>(x0);
    if (x1 > end[y]) end[y] = static_cast<std::uint16_t>(x1);
    if (y < top) top = y;
    if (y >= bottom) bottom = y + 1;
  }
  // Columns [x0, x1) of rows [y0, y1).
  void mark_rows(int y0, int y1, int x0, int x1) {
    if (on)
      for (int y = y0; y < y1; ++y) mark(y, x0, x1);
  }
  void mark_all() { mark_rows(0, kMaxHeight, 0, kWidth); }
  void clear() {
    for (int y = top; y < bottom; ++y) {
      first[y] = kWidth;
      end[y] = 0;
    }
    top = kMaxHeight;
    bottom = 0;
  }
};

struct Video {
  Mode mode = Mode::Text;
  int height = kMaxHeight;  // rows of the graphics mode: 480, or 350 for the 640 x 350 mode
  std::array<std::uint8_t, kWidth * kMaxHeight> pixels{};  // palette indices 0..15, row-major
  std::uint8_t dac[64][3]{};                               // colour registers, 6-bit components
  std::uint64_t changes = 0;  // bumped by every change that may alter what is seen
  Written written;            // the pixels written since the presenter last looked
};

struct TextScreen {
  std::array<std::uint8_t, kTextCols * kTextRows> cells{};  // code page 850; 0 or 32 is blank
  int row = 0, col = 0;
  std::uint64_t changes = 0;
};

struct Mouse {
  bool present = true;
  int x = 320, y = 240;       // pointer position, kept within the range
  std::uint16_t buttons = 0;  // bit 0 left, bit 1 right
  int counter = -1;           // the driver's show/hide counter; visible at 0
  int min_x = 0, max_x = kWidth - 1, min_y = 0, max_y = kMaxHeight - 1;
};

struct Machine {
  Video video;
  TextScreen text;
  Mouse mouse;
  std::deque<std::uint8_t> keys;                  // the keyboard buffer, oldest first
  bool key_awaited = false;                       // getch() waits for a key in graphics mode
  unsigned speaker_hz = 0;                        // 0: silent
  bool muted = false;                             // sound off: the speaker stays silent
  std::string program_name = "quilm";             // the command that starts the program here
  std::string title = "Quilm", app_id = "quilm";  // the window's title (code page 850) and class
  std::size_t heap_limit = 400 * 1024;            // bytes the far heap can give in all
  std::size_t heap_used = 0;
};

// The one machine of the process.
Machine& state();

// Thrown by dos_exit() and by the backends to end the program with a status; caught by run().
struct ProgramExit {
  int status;
};

// The colour register values of the 16-colour modes' standard palette (6-bit components).
void load_standard_palette(Video& v);

// Drawing state reset by initgraph(); owned by graphics/screen.cpp.
void reset_graphics_state();

class Host;

// Runs the game's entry on the host that `make_host` gives (it may throw: a replay script that
// makes no sense), with QUILM_RECORD honoured. Returns the exit status: the program's, 2 for an
// error of the host.
// `at_end`, when given, runs once the program has ended, before the machine is taken down; it
// and the host's finish() may fail (false), which makes the status 2.
using Entry = void (*)(int argc, char** argv);
using HostFactory = std::unique_ptr<Host> (*)();
int run(int argc, char** argv, Entry entry, HostFactory make_host, bool (*at_end)() = nullptr);

}  // namespace machine
