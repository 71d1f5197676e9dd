// The browser backend: the screen put into the page's canvas, mouse and keyboard taken from the
// page's event queue, the speaker as Web Audio changes scheduled at their instants, the game's
// folder kept in IndexedDB, and the machine's time slept off by yielding to the browser.
#include "platform/browser/browser.h"

#include <emscripten.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <string_view>
#include <vector>

#include "platform/browser/files.h"
#include "platform/cp850.h"
#include "platform/window_logic.h"

namespace machine {
namespace {

using namespace window_logic;

constexpr std::int64_t kMs = 1'000'000;
// Machine time may run ahead of real time by this much before the backend yields; each yield is
// a timer of the browser's, which wakes at the earliest a few milliseconds later.
constexpr std::int64_t kSleepAheadNs = 6 * kMs;
// A long wait yields in slices, so that the pointer keeps moving and frames keep coming.
constexpr std::int64_t kLongestSleepNs = 16 * kMs;
// While the machine is behind (drawing a lot), it still yields this often to let the page live.
constexpr std::int64_t kBusyYieldNs = 33 * kMs;
constexpr std::int64_t kFrameNs = 15 * kMs;       // frames come at most this often
constexpr std::size_t kKeyBufferBytes = 32;       // about the BIOS's 15 keystrokes
constexpr std::int64_t kShortestClickUs = 20'000; // machine time a press is held at least
// After this much machine time of nothing but empty polls (no input, drawing, sound or clock
// read), the next empty poll waits for input, up to kIdleWaitMs, and costs the time it waited:
// an idle page then costs the browser nothing. Nothing can tell but the count of polls, and the
// one loop that counts them (the name cursor) draws every half second.
constexpr std::int64_t kIdleAfterUs = 2'000'000;
constexpr int kIdleWaitMs = 60'000;

std::int64_t clock_ns() { return static_cast<std::int64_t>(emscripten_get_now() * 1e6); }

// --- The page's side -------------------------------------------------------------------------

// What the page's queue holds (web/quilm-page.js pushes [kind, a, b, c, key]).
enum EventKind { kNone = 0, kMove = 1, kDown = 2, kUp = 3, kKey = 4, kBlur = 5 };

// Takes the oldest event of the page's queue: its kind, three numbers and, for a key, the
// browser's name of the key (KeyboardEvent.key) in UTF-8.
EM_JS(int, quilm_next_event, (int* out, char* key, int key_size), {
  var q = Module.quilmInput;
  if (!q || !q.length) return 0;
  var e = q.shift();
  HEAP32[out >> 2] = e[1] | 0;
  HEAP32[(out >> 2) + 1] = e[2] | 0;
  HEAP32[(out >> 2) + 2] = e[3] | 0;
  stringToUTF8(e[0] == 4 ? String(e[4]) : "", key, key_size);
  return e[0];
});

// Waits until the page queues input, or `ms` pass.
EM_ASYNC_JS(void, quilm_wait_input, (int ms), {
  if (Module.quilmInput && Module.quilmInput.length) return;
  await new Promise(function(resolve) {
    var timer = setTimeout(function() {
      Module.quilmWake = null;
      resolve();
    }, ms);
    Module.quilmWake = function() {
      clearTimeout(timer);
      Module.quilmWake = null;
      resolve();
    };
  });
});

EM_JS(void, quilm_present, (const void* rgba, int w, int h), {
  var c = Module.canvas;
  if (!c) return;
  if (c.width != w || c.height != h) {
    c.width = w;
    c.height = h;
    if (Module.quilmLayout) Module.quilmLayout();
  }
  if (!Module.quilmContext) Module.quilmContext = c.getContext("2d", {alpha : false});
  Module.quilmContext.putImageData(new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, w * h * 4), w, h), 0, 0);
  if (!Module.quilmFirstFrameMs) Module.quilmFirstFrameMs = performance.now();
});

// The speaker's new frequency (0: silent) from the instant `due_ms` on the page's clock.
EM_JS(void, quilm_tone, (int hz, double due_ms), {
  if (Module.quilmTone) Module.quilmTone(hz, due_ms);
});

EM_JS(void, quilm_ended, (int status), {
  if (Module.quilmEnded) Module.quilmEnded(status);
});

// --- Keys ------------------------------------------------------------------------------------

struct NamedKey {
  std::string_view name;  // KeyboardEvent.key
  HostKey key;
};

constexpr NamedKey kNamedKeys[] = {
    {"Enter", HostKey::Enter},     {"Backspace", HostKey::Backspace}, {"Tab", HostKey::Tab},
    {"Escape", HostKey::Escape},   {"Esc", HostKey::Escape},          {"ArrowUp", HostKey::Up},
    {"ArrowDown", HostKey::Down},  {"ArrowLeft", HostKey::Left},      {"ArrowRight", HostKey::Right},
    {"Home", HostKey::Home},       {"End", HostKey::End},             {"PageUp", HostKey::PageUp},
    {"PageDown", HostKey::PageDown}, {"Insert", HostKey::Insert},     {"Delete", HostKey::Delete},
    {"F1", HostKey::F1},   {"F2", HostKey::F2},   {"F3", HostKey::F3},   {"F4", HostKey::F4},
    {"F5", HostKey::F5},   {"F6", HostKey::F6},   {"F7", HostKey::F7},   {"F8", HostKey::F8},
    {"F9", HostKey::F9},   {"F10", HostKey::F10}, {"F11", HostKey::F11}, {"F12", HostKey::F12},
};

// The codes of a key the page saw go down: a named key gives its own codes; a key that types one
// character gives it in code page 850 (and Ctrl+letter its control code), as in the window.
Codes browser_key_codes(std::string_view key, bool ctrl, bool alt) {
  for (const auto& k : kNamedKeys)
    if (k.name == key) return key_codes(k.key, 0, ctrl, alt);
  std::size_t i = 0;
  cp850::decode_utf8(key, i);
  if (key.empty() || i != key.size()) return {};  // "Shift", "Dead", "Unidentified" ...
  Codes out;
  const char c = key.size() == 1 ? key[0] : 0;
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
    out = key_codes(HostKey::Letter, static_cast<char>(c | 0x20), ctrl, alt);
  const Codes typed = text_codes(key, ctrl, alt);
  out.insert(out.end(), typed.begin(), typed.end());
  return out;
}

// --- The backend -----------------------------------------------------------------------------

struct PointerLook {
  bool shown = false;
  int x = 0, y = 0;
  bool operator==(const PointerLook&) const = default;
};

class BrowserBackend final : public Backend {
 public:
  BrowserBackend() : clock_(clock_ns()) {}

  ~BrowserBackend() override {
    if (files_dirty_) quilm_save_files();
  }

  void pace(std::int64_t us) override {
    idle_us_ = 0;
    pace_for(us);
  }

  void empty_poll() override {
    const auto& s = state();
    if (s.video.changes != idle_video_ || s.text.changes != idle_text_) {
      idle_video_ = s.video.changes;
      idle_text_ = s.text.changes;
      idle_us_ = 0;
    }
    const std::int64_t idle = idle_us_;
    active_ = false;
    if (idle >= kIdleAfterUs)
      wait_for_input();
    else
      pace_for(cost::kEmptyPollUs);
    idle_us_ = active_ ? 0 : idle + cost::kEmptyPollUs;
  }

  std::int64_t now_us() const override { return clock_.machine_us(); }
  std::int64_t clock_seconds() const override {
    active_ = true;  // the program keeps time
    return static_cast<std::int64_t>(std::time(nullptr));
  }

  bool open_graphics() override {
    stale_ = true;
    return true;
  }

  void close_graphics() override { stale_ = true; }

  void speaker_changed() override {
    active_ = true;
    quilm_tone(static_cast<int>(state().speaker_hz), static_cast<double>(clock_.due_ns()) / 1e6);
  }

  void file_committed() override { files_dirty_ = true; }

  bool wait_text_key() override {
    while (state().keys.empty()) yield(kLongestSleepNs);
    return true;
  }

 private:
  // --- Time ---

  void pace_for(std::int64_t us) {
    cost_us_ += us;
    const std::int64_t now = clock_ns();
    clock_.advance(us, now);
    release_late();
    if (clock_.ahead_ns(now) > kSleepAheadNs) {
      sleep_until_due();
    } else if (now - last_yield_ns_ > kBusyYieldNs) {
      yield(0);
    }
  }

  // The program has polled in vain for a while: this poll lasts until input comes, and what
  // came arrives at its end.
  void wait_for_input() {
    before_waiting(true);
    const std::int64_t start = clock_ns();
    clock_.drop_lead(start);
    quilm_wait_input(kIdleWaitMs);
    const std::int64_t waited_us = std::max<std::int64_t>(cost::kEmptyPollUs, (clock_ns() - start) / 1000);
    cost_us_ += waited_us;
    clock_.advance(waited_us, clock_ns());
    last_yield_ns_ = clock_ns();
    release_late();
    take_events();
  }

  void sleep_until_due() {
    for (;;) {
      const std::int64_t ahead = clock_.ahead_ns(clock_ns());
      if (ahead < kMs) return;
      yield(std::min(ahead, kLongestSleepNs));
    }
  }

  // What the page must have before the program lets the browser run: the screen (at once when
  // `long_wait`, else at the frame rate) and the files written since the last wait.
  void before_waiting(bool long_wait) {
    present_if_changed(long_wait);
    if (files_dirty_) {
      files_dirty_ = false;
      quilm_save_files();
    }
  }

  // Shows the screen, saves files written since the last yield (after the game's rename), lets the
  // browser run for `ns`, and takes in what the player did meanwhile.
  void yield(std::int64_t ns) {
    before_waiting(ns >= kFrameNs);
    emscripten_sleep(static_cast<unsigned>(ns / kMs));
    last_yield_ns_ = clock_ns();
    take_events();
  }

  // --- Picture ---

  int picture_height() const {
    const auto& v = state().video;
    return v.mode == Mode::Graphics ? std::clamp(v.height, 1, kMaxHeight) : kTextPictureHeight;
  }

  PointerLook pointer_look() const {
    const auto& s = state();
    PointerLook p;
    p.shown = s.video.mode == Mode::Graphics && s.mouse.counter == 0;
    if (p.shown) {
      p.x = s.mouse.x;
      p.y = s.mouse.y;
    }
    return p;
  }

  bool picture_stale() const {
    const auto& s = state();
    if (stale_ || s.video.mode != shown_mode_) return true;
    if (s.video.mode == Mode::Graphics) return s.video.changes != shown_changes_ || s.video.height != shown_height_;
    return s.text.changes != shown_text_changes_;
  }

  // `now`: the page is about to wait long enough that the frame must be seen before it.
  void present_if_changed(bool now) {
    const std::int64_t t = clock_ns();
    if (!now && t - last_present_ns_ < kFrameNs) return;
    if (!picture_stale() && pointer_look() == shown_pointer_) return;
    present();
    last_present_ns_ = t;
  }

  static std::uint32_t rgba(Rgb c) { return c.r | (c.g << 8) | (c.b << 16) | 0xFF000000u; }

  void present() {
    const auto& s = state();
    const int h = picture_height();
    if (picture_stale()) {
      picture_.resize(static_cast<std::size_t>(kWidth) * kMaxHeight);
      if (s.video.mode == Mode::Graphics) {
        const auto colours = palette_colours(s.video);
        for (int i = 0; i < 16; ++i) lut_[i] = rgba(colours[i]);
        const std::size_t n = static_cast<std::size_t>(kWidth) * h;
        for (std::size_t i = 0; i < n; ++i) picture_[i] = lut_[s.video.pixels[i] & 15];
        shown_changes_ = s.video.changes;
        shown_height_ = s.video.height;
      } else {
        render_text(s.text, text_dots_);
        const std::uint32_t ink = rgba({170, 170, 170}), paper = rgba({0, 0, 0});
        for (std::size_t i = 0; i < text_dots_.size(); ++i) picture_[i] = text_dots_[i] ? ink : paper;
        shown_text_changes_ = s.text.changes;
      }
      shown_mode_ = s.video.mode;
      stale_ = false;
    }
    frame_.assign(picture_.begin(), picture_.begin() + static_cast<std::ptrdiff_t>(kWidth) * h);
    shown_pointer_ = pointer_look();
    if (shown_pointer_.shown) paint_pointer(shown_pointer_, h);
    quilm_present(frame_.data(), kWidth, h);
  }

  // The driver drew its arrow in palette colours 0 (outline) and 15 (body), so it fades with the
  // screen as it did.
  void paint_pointer(const PointerLook& p, int h) {
    for (int ay = 0; ay < kArrowH; ++ay) {
      const int sy = p.y + ay;
      if (sy < 0 || sy >= h) continue;
      for (int ax = 0; ax < kArrowW; ++ax) {
        const int sx = p.x + ax;
        const ArrowDot dot = arrow_dot(ax, ay);
        if (dot == ArrowDot::Clear || sx < 0 || sx >= kWidth) continue;
        frame_[static_cast<std::size_t>(sy) * kWidth + sx] = lut_[dot == ArrowDot::White ? 15 : 0];
      }
    }
  }

  // --- Input ---

  void take_events() {
    int v[3];
    char key[64];
    for (;;) {
      const int kind = quilm_next_event(v, key, sizeof key);
      if (kind == kNone) return;
      active_ = true;
      handle(kind, v, key);
    }
  }

  void handle(int kind, const int* v, const char* key) {
    switch (kind) {
      case kMove: move_pointer(v[0], v[1]); break;
      case kDown:
      case kUp: {
        move_pointer(v[1], v[2]);
        const std::uint16_t bit = static_cast<std::uint16_t>(v[0] & 3);
        if (!bit) break;
        if (state().video.mode == Mode::Text) {
          if (kind == kDown) push_keys({13});  // a click answers the text screen's "press a key"
          break;
        }
        const std::uint16_t b = state().mouse.buttons;
        if (kind == kDown) {
          released_late_ &= ~bit;
          set_buttons(b | bit);
          pressed_at_us_ = cost_us_;
        } else if (cost_us_ - pressed_at_us_ < kShortestClickUs) {
          released_late_ |= bit;  // the game may not have polled since the press: hold it
        } else {
          set_buttons(b & ~bit);
        }
        break;
      }
      case kKey: push_keys(browser_key_codes(key, (v[0] & 1) != 0, (v[0] & 2) != 0)); break;
      case kBlur:
        released_late_ = 0;
        set_buttons(0);
        break;
      default: break;
    }
  }

  // The page gives positions on the picture; the driver keeps them within its range.
  void move_pointer(int x, int y) {
    auto& m = state().mouse;
    if (state().video.mode != Mode::Graphics) return;
    m.x = std::clamp(x, std::min(m.min_x, m.max_x), std::max(m.min_x, m.max_x));
    m.y = std::clamp(y, std::min(m.min_y, m.max_y), std::max(m.min_y, m.max_y));
  }

  // A click shorter than a batch would pass unseen between two polls of the game.
  void release_late() {
    if (!released_late_ || cost_us_ - pressed_at_us_ < kShortestClickUs) return;
    set_buttons(state().mouse.buttons & ~released_late_);
    released_late_ = 0;
  }

  void set_buttons(std::uint16_t buttons) { state().mouse.buttons = buttons; }

  void push_keys(const Codes& codes) {
    auto& keys = state().keys;
    if (codes.empty() || keys.size() + codes.size() > kKeyBufferBytes) return;
    keys.insert(keys.end(), codes.begin(), codes.end());
  }

  PaceClock clock_;
  std::int64_t cost_us_ = 0;
  std::int64_t last_yield_ns_ = 0, last_present_ns_ = 0;
  std::int64_t pressed_at_us_ = -kShortestClickUs;
  std::uint16_t released_late_ = 0;
  bool files_dirty_ = false;
  std::int64_t idle_us_ = 0;  // machine time of empty polls since anything happened
  std::uint64_t idle_video_ = 0, idle_text_ = 0;
  mutable bool active_ = false;  // input, sound or a clock read since the poll began

  std::vector<std::uint32_t> picture_;  // the screen as RGBA, without the pointer
  std::vector<std::uint32_t> frame_;    // what goes to the canvas
  std::vector<std::uint8_t> text_dots_;
  std::uint32_t lut_[16]{};
  bool stale_ = true;
  Mode shown_mode_ = Mode::Text;
  std::uint64_t shown_changes_ = ~0ULL, shown_text_changes_ = ~0ULL;
  int shown_height_ = 0;
  PointerLook shown_pointer_;
};

}  // namespace

std::unique_ptr<Backend> make_browser_backend() { return std::make_unique<BrowserBackend>(); }

bool prepare_browser_files() {
  const bool stored = quilm_prepare_files() != 0;
  return chdir("/quilm") == 0 && stored;
}

void browser_program_ended(int status) { quilm_ended(status); }

}  // namespace machine
