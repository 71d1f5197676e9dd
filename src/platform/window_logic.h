// The window backend's pure pieces, free of SDL so that tests can reach them: host keys to DOS
// key codes, terminal bytes to key codes, the scaling tables of the letterboxed picture, the
// conversion of the screen through the colour registers, the pointer's arrow, the pace clock,
// the speaker's square wave and the recorder of replay scripts.
#pragma once

#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine.h"

namespace window_logic {

using Codes = std::vector<std::uint8_t>;

// --- Keyboard --------------------------------------------------------------------------------

// The host keys that give codes of their own (characters come as text, see text_codes).
enum class HostKey {
  Other,
  Enter,
  Backspace,
  Tab,
  Escape,
  Up,
  Down,
  Left,
  Right,
  Home,
  End,
  PageUp,
  PageDown,
  Insert,
  Delete,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Letter,  // a letter key, for Ctrl+letter
};

// The codes a DOS program read for a key pressed: 13, 8, 9, 27, Ctrl+letter 1..26, or 0 and the
// scan code of a cursor or function key. Nothing for a plain letter or with Alt held (Alt+Enter
// belongs to the window). `letter` is 'a'..'z' for HostKey::Letter.
Codes key_codes(HostKey key, char letter, bool ctrl, bool alt);

// Typed text (UTF-8) to code page 850 codes; characters without a code page 850 form and control
// characters are dropped. With Ctrl held (and not Alt, which with Ctrl may be AltGr) nothing is
// typed: Ctrl+letter gives its control code from key_codes.
Codes text_codes(std::string_view utf8, bool ctrl = false, bool alt = false);

// Bytes read from a terminal in raw mode to key codes: UTF-8 characters, Enter (CR or LF) 13,
// DEL or BS 8, and the escape sequences of the cursor and function keys as 0 and a scan code.
// A lone ESC, or a sequence not known, gives 27.
class TerminalDecoder {
 public:
  // Decodes what it can; an incomplete sequence at the end waits for more bytes unless `flush`.
  void feed(std::string_view bytes, Codes& out, bool flush);
  bool pending() const { return !pending_.empty(); }

 private:
  std::string pending_;
};

// --- Picture ---------------------------------------------------------------------------------

// Where the 640-wide picture lies in the window, and which picture pixel each window pixel shows.
// The picture fills the largest 4:3 area at a whole-number scale (at least 1 when it fits;
// smaller windows get the largest 4:3 area that fits), whatever its height: 350 and 400 rows are
// stretched to 4:3 by a vertical table that repeats rows unevenly, as a monitor showed them.
struct Layout {
  int win_w = 0, win_h = 0;        // the window surface
  int src_w = 0, src_h = 0;        // the picture
  int x = 0, y = 0, w = 0, h = 0;  // the picture's area in the window
  std::vector<int> col;            // w entries: picture column of each window column in the area
  std::vector<int> row;            // h entries: picture row of each window row in the area
  std::vector<int> col_start;      // src_w + 1 entries: first area column showing each picture column
  std::vector<int> row_start;      // src_h + 1 entries
};

Layout make_layout(int win_w, int win_h, int src_w, int src_h);

// The picture pixel under a window position, clamped to the picture.
struct Point {
  int x, y;
};
Point window_to_picture(const Layout& layout, int wx, int wy);

// The mouse position for a window position: on the picture, then within the driver's range.
Point window_to_mouse(const Layout& layout, const machine::Mouse& mouse, int wx, int wy);

struct Rgb {
  std::uint8_t r, g, b;
  bool operator==(const Rgb&) const = default;
};

// A 6-bit colour register component as an 8-bit one.
constexpr std::uint8_t dac_to_8bit(std::uint8_t v) { return static_cast<std::uint8_t>((v * 255 + 31) / 63); }

// What each palette index 0..15 shows now.
std::array<Rgb, 16> palette_colours(const machine::Video& video);

// The text screen as a 640 x 400 picture of cell values: 1 where a glyph dot is lit, 0 elsewhere.
// Each 8 x 8 glyph is drawn 8 x 16, its rows doubled.
inline constexpr int kTextPictureHeight = 400;
void render_text(const machine::TextScreen& text, std::vector<std::uint8_t>& out);

// The game's pointer: the classic arrow, hotspot at the top left (its tip).
inline constexpr int kArrowW = 12;
inline constexpr int kArrowH = 19;
enum class ArrowDot : std::uint8_t { Clear, Black, White };
ArrowDot arrow_dot(int x, int y);

// --- Time ------------------------------------------------------------------------------------

// The machine's scheduled time against the real clock (both in nanoseconds on a steady clock).
// Machine time never runs fast to catch up: when it has fallen behind by more than kMaxLagNs it
// is pulled up to now.
class PaceClock {
 public:
  static constexpr std::int64_t kMaxLagNs = 50'000'000;
  explicit PaceClock(std::int64_t start_ns = 0) : start_(start_ns), due_(start_ns) {}
  void advance(std::int64_t us, std::int64_t now_ns);
  std::int64_t due_ns() const { return due_; }
  std::int64_t ahead_ns(std::int64_t now_ns) const { return due_ - now_ns; }
  std::int64_t machine_us() const { return (due_ - start_) / 1000; }
  // Forgets how far machine time has run ahead of the real clock, without changing machine time:
  // from now on it is due at once.
  void drop_lead(std::int64_t now_ns) {
    if (due_ <= now_ns) return;
    start_ -= due_ - now_ns;
    due_ = now_ns;
  }

 private:
  std::int64_t start_, due_;
};

// --- Sound -----------------------------------------------------------------------------------

// The speaker as a square wave: frequency changes keep the phase, starts and stops ramp over a
// short time so that they do not click. Amplitude kAmplitude of full scale.
class ToneSynth {
 public:
  static constexpr float kAmplitude = 0.2f;
  static constexpr double kRampSeconds = 0.002;
  explicit ToneSynth(int rate);
  // The frequency from the next sample on (0: silent).
  void set_hz(unsigned hz);
  void render(float* out, int n);
  bool silent() const { return gain_ == 0.0 && target_ == 0.0; }

 private:
  int rate_;
  double phase_ = 0, step_ = 0;  // cycles, cycles a sample
  double gain_ = 0, target_ = 0, ramp_step_;
};

// A change of the speaker at a machine instant (steady clock nanoseconds).
struct ToneChange {
  std::int64_t time_ns;
  unsigned hz;
};

// Maps the steady clock onto the audio stream's sample positions, so that each change is heard
// at its own instant, a fixed latency later. Called from the audio callback with the time it was
// called and the samples rendered before it.
class AudioClock {
 public:
  AudioClock(int rate, std::int64_t latency_ns) : rate_(rate), latency_(latency_ns) {}
  void observe(std::int64_t now_ns, std::int64_t rendered);
  // The sample position at which a change made at time_ns is to be heard.
  std::int64_t sample_for(std::int64_t time_ns) const;

 private:
  int rate_;
  std::int64_t latency_;
  bool anchored_ = false;
  double anchor_ns_ = 0;  // the clock time of sample position 0
};

// Renders n samples starting at stream position `first`, applying the changes due in them at
// their own samples (late ones at the first sample) and removing them from `changes`.
void render_changes(ToneSynth& synth, const AudioClock& clock, std::vector<ToneChange>& changes,
                    std::int64_t first, float* out, int n);

// --- Recording -------------------------------------------------------------------------------

// Writes what the player did as a replay script for the headless backend: `wait MS` for the
// machine time between input, `move X Y`, `down`/`up` [right], `key C ...`.
class Recorder {
 public:
  explicit Recorder(std::ostream& out) : out_(out) {}
  void move(std::int64_t machine_us, int x, int y);  // written only when the position changed
  void buttons(std::int64_t machine_us, std::uint16_t before, std::uint16_t after);
  void keys(std::int64_t machine_us, const Codes& codes);

 private:
  void wait_until(std::int64_t machine_us);
  std::ostream& out_;
  std::int64_t written_us_ = 0;
  int x_ = -1, y_ = -1;
};

// --- Keyboard set-up -------------------------------------------------------------------------

// True when libX11, for the locale named `locale` (as LC_ALL, LC_CTYPE or LANG give it), reads
// the Compose table of the UTF-8 locales; `compose_dir` is the text of its compose.dir. Names
// are compared without regard to case or hyphens ("ca_ES.utf8" is "ca_ES.UTF-8").
bool locale_uses_utf8_compose(std::string_view compose_dir, std::string_view locale);

}  // namespace window_logic
