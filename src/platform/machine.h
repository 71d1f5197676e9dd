// The model of the PC the game was written for: the video memory and colour registers, the text
// screen, the mouse driver's state, the keyboard buffer, the speaker, the far heap, and the
// backend (a window, or a headless replay) that turns the machine's time into real time.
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

// What the machine's actions cost, in machine time. The window sleeps it off, a replay adds it
// to its virtual clock; so loops that poll without pause still keep the original pace.
namespace cost {
inline constexpr std::int64_t kEmptyPollUs = 250;     // a poll of mouse, keys or clock finding nothing new
inline constexpr std::int64_t kPaletteWriteUs = 1000; // one colour register (a fade step of 16 is a frame)
inline constexpr std::int64_t kPixelNs = 100;         // one pixel touched by a drawing
}  // namespace cost

enum class Mode { Text, Graphics };

struct Video {
  Mode mode = Mode::Text;
  int height = kMaxHeight;  // rows of the graphics mode: 480, or 350 for the 640 x 350 mode
  std::array<std::uint8_t, kWidth * kMaxHeight> pixels{};  // palette indices 0..15, row-major
  std::uint8_t dac[64][3]{};                                // colour registers, 6-bit components
  std::uint64_t changes = 0;  // bumped by every change that may alter what is seen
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
  std::deque<std::uint8_t> keys;           // the keyboard buffer, oldest first
  unsigned speaker_hz = 0;                 // 0: silent
  bool muted = false;                      // sound off: the speaker stays silent
  std::string program_name = "quilm";     // the command that starts the program here
  std::size_t heap_limit = 400 * 1024;     // bytes the far heap can give in all
  std::size_t heap_used = 0;
};

// The one machine of the process.
Machine& state();

// Thrown by dos_exit() and by the backends to end the program with a status; caught by run().
struct ProgramExit {
  int status;
};

// A backend owns time and the outside world. The machine calls it; it calls nothing back but the
// state above.
class Backend {
 public:
  virtual ~Backend() = default;

  // Machine time passes: `us` microseconds of cost. The backend takes in input (changing the
  // mouse and keyboard state), presents the screen when it changed, and sleeps or advances its
  // virtual clock. May throw ProgramExit (the window closed, the replay ended).
  virtual void pace(std::int64_t us) = 0;

  // The program polled the mouse or the keyboard and is waiting for input that has not come.
  // (A replay whose script has run out ends the program here with status 3.)
  virtual void input_wanted() {}

  // The program polled the mouse, the keyboard or the clock and found nothing new: the poll's
  // cost. (A window whose program has done nothing else for a while waits for input here.)
  virtual void empty_poll() { pace(cost::kEmptyPollUs); }

  // Machine time since start, in microseconds, and the clock in seconds since 1970.
  virtual std::int64_t now_us() const = 0;
  virtual std::int64_t clock_seconds() const = 0;

  // Opens the graphics screen (the mode is in state().video); false when none can be had.
  virtual bool open_graphics() = 0;
  virtual void close_graphics() {}

  // state().speaker_hz has just changed.
  virtual void speaker_changed() {}

  // A file written by the program has just been committed to the disk (dos_commit_file). The
  // browser saves its folder to the browser's storage at its next pace point, after the rename
  // that usually follows.
  virtual void file_committed() {}

  // A key is wanted on the text screen and the buffer is empty: wait for one (from the window, or
  // from the terminal when stdin is one) and put it in the buffer. False when there is no source
  // of keys at all, so that the wait ends at once.
  virtual bool wait_text_key() = 0;
};

Backend& backend();
void install(std::unique_ptr<Backend> b);

// Pace points, used by the platform's services.
void spend_us(std::int64_t us);
void spend_pixels(std::int64_t pixels);
void empty_poll();  // a poll that found nothing new: its cost, and input_wanted()

// The colour register values of the 16-colour modes' standard palette (6-bit components).
void load_standard_palette(Video& v);

// Drawing state reset by initgraph(); owned by graphics.cpp.
void reset_graphics_state();

// Runs the game's entry with the backend chosen from the environment (QUILM_SCRIPT set: a
// headless replay; otherwise the window made by make_window). Returns the exit status.
using Entry = void (*)(int argc, char** argv);
using WindowFactory = std::unique_ptr<Backend> (*)();
int run(int argc, char** argv, Entry entry, WindowFactory make_window);

}  // namespace machine
