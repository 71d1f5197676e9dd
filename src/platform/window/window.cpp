// The window backend: the screen presented in software in an SDL2 window, mouse and keyboard
// from the window (and keys from the terminal on the text screen), the speaker through SDL
// audio, the machine's time slept off in batches, and the recording of sessions as replays.
#include "platform/window/window.h"

#include <SDL.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/graphics.h"
#include "platform/window_logic.h"

#ifndef QUILM_COMPOSE_REL
#define QUILM_COMPOSE_REL ""  // built without a short Compose table
#endif

namespace machine {
namespace {

using namespace window_logic;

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

std::int64_t clock_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

constexpr std::int64_t kMs = 1'000'000;
// Machine time may run ahead of real time by this much before the backend sleeps. The sleep wakes
// at once for input, so a long batch costs no latency; each wake-up and each fetch of events from
// the display server costs a dozen system calls, so short batches would cost an idle game ~2% of
// a core.
constexpr std::int64_t kSleepAheadNs = 10 * kMs;
// While the program only polls for input that does not come (a screen waiting for a click or a
// key), the lead it may run ahead of the real clock doubles at every sleep up to this; input,
// drawing, sound or a look at the clock bring the lead back to kSleepAheadNs at once, and input
// during a long sleep ends it. Once the lead has grown to this, the program has polled in vain for
// over two seconds with nothing to show for it, and its next empty poll waits for input (up to
// kIdleWaitMs) and costs the time it waited: an idle game wakes for nothing. Nothing can tell
// but the count of polls, and the loops that count them (the name cursor) draw, which ends it.
constexpr std::int64_t kQuietAheadNs = 1000 * kMs;
constexpr int kIdleWaitMs = 60'000;
constexpr std::int64_t kDarkSkipNs = 300 * kMs;  // machine time a dark screen may skip
constexpr std::int64_t kEventsEveryNs = 8 * kMs;  // input is taken in at least this often while busy
constexpr std::int64_t kAudioLatencyNs = 30 * kMs;
constexpr std::int64_t kAudioIdleNs = 2000 * kMs;  // silence after which the audio stream pauses
constexpr std::size_t kKeyBufferBytes = 32;        // about the BIOS's 15 keystrokes
constexpr std::int64_t kShortestClickUs = 20'000;  // machine time a press is held at least

// --- The speaker -----------------------------------------------------------------------------

class Speaker {
 public:
  ~Speaker() {
    if (dev_) {
      SDL_CloseAudioDevice(dev_);
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
  }

  void change(std::int64_t time_ns, unsigned hz) {
    if (!dev_ && (hz == 0 || tried_ || !open())) return;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      queue_.push_back({time_ns, hz});
    }
    if (paused_) {
      last_sound_ns_ = clock_ns();
      SDL_PauseAudioDevice(dev_, 0);
      paused_ = false;
    }
  }

  // Pauses the stream after a long silence, so that an idle game costs nothing here.
  void idle_check(std::int64_t now_ns) {
    if (!dev_ || paused_ || now_ns - last_sound_ns_.load() < kAudioIdleNs) return;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!queue_.empty() || !synth_->silent()) return;
    }
    SDL_PauseAudioDevice(dev_, 1);
    paused_ = true;
  }

 private:
  bool open() {
    tried_ = true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{}, have{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = &Speaker::callback;
    want.userdata = this;
    dev_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (!dev_) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
    synth_.emplace(have.freq);
    clock_.emplace(have.freq, kAudioLatencyNs);
    last_sound_ns_ = clock_ns();
    SDL_PauseAudioDevice(dev_, 0);
    return true;
  }

  static void callback(void* user, Uint8* stream, int len) {
    auto* self = static_cast<Speaker*>(user);
    auto* out = reinterpret_cast<float*>(stream);
    const int n = len / static_cast<int>(sizeof(float));
    const std::int64_t now = clock_ns();
    std::lock_guard<std::mutex> lock(self->mutex_);
    self->clock_->observe(now, self->rendered_);
    render_changes(*self->synth_, *self->clock_, self->queue_, self->rendered_, out, n);
    self->rendered_ += n;
    if (!self->synth_->silent() || !self->queue_.empty()) self->last_sound_ns_ = now;
  }

  bool tried_ = false, paused_ = false;
  SDL_AudioDeviceID dev_ = 0;
  std::mutex mutex_;  // guards what the callback touches
  std::vector<ToneChange> queue_;
  std::optional<ToneSynth> synth_;
  std::optional<AudioClock> clock_;
  std::int64_t rendered_ = 0;
  std::atomic<std::int64_t> last_sound_ns_{0};
};

// --- The terminal, for keys on the text screen -------------------------------------------------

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
bool read_terminal(int timeout_ms, std::string& bytes) {
  pollfd p{0, POLLIN, 0};
  if (poll(&p, 1, timeout_ms) <= 0) return true;
  char buf[64];
  const ssize_t n = read(0, buf, sizeof buf);
  if (n <= 0) return false;
  bytes.append(buf, static_cast<std::size_t>(n));
  return true;
}

// --- Keys from the window ----------------------------------------------------------------------

HostKey host_key(const SDL_Keysym& k) {
  const bool num = (k.mod & KMOD_NUM) != 0;
  switch (k.sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return HostKey::Enter;
    case SDLK_BACKSPACE:
      return HostKey::Backspace;
    case SDLK_TAB:
      return HostKey::Tab;
    case SDLK_ESCAPE:
      return HostKey::Escape;
    case SDLK_UP:
      return HostKey::Up;
    case SDLK_DOWN:
      return HostKey::Down;
    case SDLK_LEFT:
      return HostKey::Left;
    case SDLK_RIGHT:
      return HostKey::Right;
    case SDLK_HOME:
      return HostKey::Home;
    case SDLK_END:
      return HostKey::End;
    case SDLK_PAGEUP:
      return HostKey::PageUp;
    case SDLK_PAGEDOWN:
      return HostKey::PageDown;
    case SDLK_INSERT:
      return HostKey::Insert;
    case SDLK_DELETE:
      return HostKey::Delete;
    case SDLK_F1:
      return HostKey::F1;
    case SDLK_F2:
      return HostKey::F2;
    case SDLK_F3:
      return HostKey::F3;
    case SDLK_F4:
      return HostKey::F4;
    case SDLK_F5:
      return HostKey::F5;
    case SDLK_F6:
      return HostKey::F6;
    case SDLK_F7:
      return HostKey::F7;
    case SDLK_F8:
      return HostKey::F8;
    case SDLK_F9:
      return HostKey::F9;
    case SDLK_F10:
      return HostKey::F10;
    case SDLK_F11:
      return HostKey::F11;
    case SDLK_F12:
      return HostKey::F12;
    // The keypad is the cursor block while Num Lock is off.
    case SDLK_KP_8:
      return num ? HostKey::Other : HostKey::Up;
    case SDLK_KP_2:
      return num ? HostKey::Other : HostKey::Down;
    case SDLK_KP_4:
      return num ? HostKey::Other : HostKey::Left;
    case SDLK_KP_6:
      return num ? HostKey::Other : HostKey::Right;
    case SDLK_KP_7:
      return num ? HostKey::Other : HostKey::Home;
    case SDLK_KP_1:
      return num ? HostKey::Other : HostKey::End;
    case SDLK_KP_9:
      return num ? HostKey::Other : HostKey::PageUp;
    case SDLK_KP_3:
      return num ? HostKey::Other : HostKey::PageDown;
    case SDLK_KP_0:
      return num ? HostKey::Other : HostKey::Insert;
    case SDLK_KP_PERIOD:
      return num ? HostKey::Other : HostKey::Delete;
    default:
      break;
  }
  if ((k.sym >= SDLK_a && k.sym <= SDLK_z) || (k.scancode >= SDL_SCANCODE_A && k.scancode <= SDL_SCANCODE_Z))
    return HostKey::Letter;
  return HostKey::Other;
}

char host_letter(const SDL_Keysym& k) {
  if (k.sym >= SDLK_a && k.sym <= SDLK_z) return static_cast<char>(k.sym);
  return static_cast<char>('a' + (k.scancode - SDL_SCANCODE_A));
}

// --- The backend -------------------------------------------------------------------------------

struct PointerLook {
  bool shown = false;
  int x = 0, y = 0;
  bool operator==(const PointerLook&) const = default;
};

class WindowBackend final : public Backend {
 public:
  WindowBackend() : clock_(clock_ns()) {
    // Set before any part of SDL starts: SDL's own handlers would turn Ctrl+C and SIGTERM into
    // events that nobody reads while no window is open.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");  // no GL behind the window surface
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (const char* path = std::getenv("QUILM_RECORD"); path && *path) {
      record_file_.open(path, std::ios::out | std::ios::trunc);
      if (record_file_) {
        const std::time_t t = std::time(nullptr);
        record_file_ << "# Quilm session; replay with QUILM_EPOCH=" << static_cast<long long>(t)
                     << " to draw the same answers\n"
                     << std::flush;
        recorder_.emplace(record_file_);
      } else {
        std::fprintf(stderr, "quilm: cannot write the recording %s\n", path);
      }
    }
  }

  ~WindowBackend() override {
    speaker_.reset();
    if (window_) SDL_DestroyWindow(window_);
    if (staging_) SDL_FreeSurface(staging_);
    if (video_up_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
    if (record_file_.is_open()) record_file_.flush();
  }

  void pace(std::int64_t us) override {
    cost_us_ += us;
    // While running ahead on a quiet lead, the time last read stands in for the clock until it
    // says that a sleep is due: reading the clock at every empty poll was most of an idle game's
    // cost, and a stale time only makes the run ahead look longer than it is.
    std::int64_t now = last_now_ns_;
    if (lead_ns_ <= kSleepAheadNs || clock_.due_ns() + us * 1000 - now > lead_ns_) now = last_now_ns_ = clock_ns();
    clock_.advance(us, now);
    if (!window_) {
      const std::int64_t ahead = clock_.ahead_ns(now);
      if (ahead > kSleepAheadNs) std::this_thread::sleep_for(std::chrono::nanoseconds(ahead));
      return;
    }
    const bool quiet_lead = lead_ns_ > kSleepAheadNs;
    if ((!quiet_lead && clock_.due_ns() - last_events_due_ >= kEventsEveryNs) || now - last_events_ns_ >= kEventsEveryNs)
      take_events(now);
    // A screen drawn in the dark is not seen: no need to wait for it. Up to a limit, so that a
    // wait or a poll for input in the dark keeps its time and does not spin.
    if (screen_dark()) {
      if (dark_skipped_ns_ < kDarkSkipNs) {
        dark_skipped_ns_ += std::max<std::int64_t>(0, clock_.ahead_ns(now));
        clock_.drop_lead(now);
        return;
      }
    } else {
      dark_skipped_ns_ = 0;
    }
    if (quiet_lead && picture_stale()) {  // what quiet time drew is shown at its own time
      lead_ns_ = kSleepAheadNs;
      sleep_until_due();
      return;
    }
    maybe_present(now);
    if (clock_.ahead_ns(now) > lead_ns_) {
      lead_ns_ = busy_ ? kSleepAheadNs : std::min(2 * lead_ns_, kQuietAheadNs);
      busy_ = false;
      sleep_until_due();
    }
  }

  void empty_poll() override {
    if (!window_ || lead_ns_ < kQuietAheadNs) {
      pace(cost::kEmptyPollUs);
      return;
    }
    const std::int64_t start = clock_ns();
    clock_.drop_lead(start);
    if (present_due()) present();
    release_late();
    SDL_Event e;
    const bool woken = SDL_WaitEventTimeout(&e, kIdleWaitMs);
    // The poll lasted as long as the wait, and what woke it comes at its end.
    const std::int64_t waited_us = std::max<std::int64_t>(cost::kEmptyPollUs, (clock_ns() - start) / 1000);
    cost_us_ += waited_us;
    clock_.advance(waited_us, clock_ns());
    if (woken) handle(e);
    drain_events();
    events_taken(clock_ns());
    pace(0);
  }

  std::int64_t now_us() const override { return clock_.machine_us(); }
  std::int64_t clock_seconds() const override {
    busy_ = true;  // the program keeps time: keep the pace fine
    return static_cast<std::int64_t>(std::time(nullptr));
  }

  bool open_graphics() override {
    blank_since_mode_set_ = true;
    blank_checked_changes_ = state().video.changes - 1;
    if (window_) {
      full_redraw_ = true;
      return true;
    }
    if (video_failed_) return false;
    if (!open_window()) {
      video_failed_ = true;
      return false;
    }
    show_black();
    return true;
  }

  void close_graphics() override { full_redraw_ = true; }  // the window stays, for the text screen

  void speaker_changed() override {
    busy_ = true;
    if (!speaker_) speaker_.emplace();
    speaker_->change(clock_.due_ns(), state().speaker_hz);
  }

  bool wait_text_key() override {
    bool tty = isatty(0) == 1;
    if (!window_ && !tty) return false;
    if (window_) present();
    RawTerminal raw(tty);
    tty = raw.active();
    if (!window_ && !tty) return false;
    std::string bytes;
    while (state().keys.empty()) {
      if (window_) {
        SDL_Event e;
        release_late();
        if (SDL_WaitEventTimeout(&e, tty ? 20 : 250)) handle(e);
        drain_events();
        events_taken(clock_ns());
        maybe_present(clock_ns());
      }
      if (tty && !terminal_keys(raw, window_ ? 0 : 250, bytes)) {
        tty = false;
        if (!window_) return !state().keys.empty();
      }
    }
    return true;
  }

 private:
  // --- Window and picture ---

  bool open_window() {
    use_short_compose();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    video_up_ = true;
    if (!visible_driver()) {
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      video_up_ = false;
      return false;
    }
    int w = 640, h = 480;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w >= 1280 && usable.h >= 960 + 32) {
      w = 1280;
      h = 960;
    }
    window_ =
        SDL_CreateWindow("Quilm", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, SDL_WINDOW_RESIZABLE);
    if (!window_ || !SDL_GetWindowSurface(window_)) {
      if (window_) SDL_DestroyWindow(window_);
      window_ = nullptr;
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      video_up_ = false;
      return false;
    }
    SDL_SetWindowMinimumSize(window_, 160, 120);
    SDL_ShowCursor(SDL_DISABLE);
    SDL_StartTextInput();
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(std::max(0, SDL_GetWindowDisplayIndex(window_)), &mode) == 0 &&
        mode.refresh_rate >= 30 && mode.refresh_rate <= 240)
      refresh_ns_ = 1'000'000'000LL / mode.refresh_rate;
    surface_stale_ = true;
    return true;
  }

  // Without a display SDL falls back on drivers that show nothing; those only when asked for.
  static bool visible_driver() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) return false;
    if (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0) return true;
    const char* wanted = std::getenv("SDL_VIDEODRIVER");
    return wanted && std::strcmp(wanted, driver) == 0;
  }

  // The window surface (fetched again after a resize) and the scaling tables for the picture
  // now shown. False while the window has no surface to draw on.
  bool prepare_surface() {
    if (surface_stale_) {
      surface_ = SDL_GetWindowSurface(window_);
      if (!surface_) return false;
      surface_stale_ = false;
      if (staging_) SDL_FreeSurface(staging_);
      staging_ = nullptr;
      if (surface_->format->BytesPerPixel != 4) {
        staging_ = SDL_CreateRGBSurfaceWithFormat(0, surface_->w, surface_->h, 32, SDL_PIXELFORMAT_XRGB8888);
        if (!staging_) return false;
      }
      int ww = 0, wh = 0;
      SDL_GetWindowSize(window_, &ww, &wh);
      point_w_ = std::max(1, ww);
      point_h_ = std::max(1, wh);
      layout_.src_h = -1;
    }
    const int src_h = picture_height();
    if (layout_.src_h != src_h) {
      layout_ = make_layout(surface_->w, surface_->h, kWidth, src_h);
      full_redraw_ = true;
    }
    return true;
  }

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
    if (s.video.mode != shown_mode_) return true;
    if (s.video.mode == Mode::Graphics)
      return s.video.changes != shown_changes_ || s.video.height != shown_height_;
    return s.text.changes != shown_text_changes_;
  }

  bool present_due() const {
    return full_redraw_ || surface_stale_ || picture_stale() || pointer_look() != shown_pointer_;
  }

  void maybe_present(std::int64_t now) {
    if (now - last_present_ns_ >= refresh_ns_ && present_due()) present();
  }

  // Converts the rows of the screen that changed since the last present through the colour
  // registers (all of them when a register changed), or the whole text screen through the font,
  // and marks those picture rows in dirty_.
  void convert_picture(const SDL_PixelFormat* f, bool all) {
    const auto& s = state();
    const int h = picture_height();
    picture_.resize(static_cast<std::size_t>(kWidth) * kMaxHeight);
    seen_pixels_.resize(picture_.size());
    if (s.video.mode == Mode::Graphics) {
      const auto colours = palette_colours(s.video);
      std::uint32_t lut[16];
      for (int i = 0; i < 16; ++i) lut[i] = SDL_MapRGB(f, colours[i].r, colours[i].g, colours[i].b);
      all = all || std::memcmp(lut, lut_, sizeof lut) != 0 || shown_mode_ != Mode::Graphics ||
            shown_height_ != s.video.height;
      std::memcpy(lut_, lut, sizeof lut);
      dirty_.assign(h, 0);
      for (int y = 0; y < h; ++y) {
        const std::uint8_t* row = &s.video.pixels[static_cast<std::size_t>(y) * kWidth];
        std::uint8_t* seen = &seen_pixels_[static_cast<std::size_t>(y) * kWidth];
        if (!all && std::memcmp(row, seen, kWidth) == 0) continue;
        std::memcpy(seen, row, kWidth);
        std::uint32_t* out = &picture_[static_cast<std::size_t>(y) * kWidth];
        for (int x = 0; x < kWidth; ++x) out[x] = lut_[row[x] & 15];
        dirty_[y] = 1;
      }
      shown_changes_ = s.video.changes;
      shown_height_ = s.video.height;
    } else {
      render_text(s.text, text_dots_);
      const Uint32 ink = SDL_MapRGB(f, 170, 170, 170), paper = SDL_MapRGB(f, 0, 0, 0);
      for (std::size_t i = 0; i < text_dots_.size(); ++i) picture_[i] = text_dots_[i] ? ink : paper;
      dirty_.assign(h, 1);
      shown_text_changes_ = s.text.changes;
    }
    shown_mode_ = s.video.mode;
  }

  // Marks the picture rows that a pointer covers.
  void mark_pointer_rows(const PointerLook& p) {
    if (!p.shown) return;
    for (int y = std::max(0, p.y); y < std::min<int>(p.y + kArrowH, static_cast<int>(dirty_.size())); ++y)
      dirty_[y] = 1;
  }

  void present() {
    if (!window_ || !prepare_surface() || layout_.w <= 0) return;
    SDL_Surface* target = staging_ ? staging_ : surface_;
    const bool full = full_redraw_;
    convert_picture(target->format, full);
    const PointerLook pointer = pointer_look();
    mark_pointer_rows(shown_pointer_);  // where the old one is to be rubbed out
    mark_pointer_rows(pointer);
    if (full) SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
    if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return;
    scale_into(target);
    shown_pointer_ = pointer;
    if (pointer.shown) paint_pointer(target, pointer);
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
    show(full);
    full_redraw_ = false;
    last_present_ns_ = clock_ns();
  }

  // The first frame of a new window: a mode set leaves every pixel in colour 0 of the standard
  // palette, black, so the window shows black at once and the picture is converted at the next
  // present.
  void show_black() {
    if (!prepare_surface()) return;
    SDL_FillRect(surface_, nullptr, SDL_MapRGB(surface_->format, 0, 0, 0));
    SDL_UpdateWindowSurface(window_);
    full_redraw_ = true;
    last_present_ns_ = clock_ns() - refresh_ns_;  // a stand-in: the first picture may follow at once
  }

  // Scales the dirty picture rows into the surface.
  void scale_into(SDL_Surface* target) {
    const Layout& l = layout_;
    auto* base = static_cast<std::uint8_t*>(target->pixels);
    for (int y = 0; y < l.src_h; ++y) {
      if (!dirty_[y]) continue;
      const std::uint32_t* src = &picture_[static_cast<std::size_t>(y) * kWidth];
      const std::uint32_t* first = nullptr;
      for (int j = l.row_start[y]; j < l.row_start[y + 1]; ++j) {
        auto* dst =
            reinterpret_cast<std::uint32_t*>(base + static_cast<std::ptrdiff_t>(l.y + j) * target->pitch) +
            l.x;
        if (first) {
          std::memcpy(dst, first, sizeof(std::uint32_t) * l.w);
        } else {
          for (int i = 0; i < l.w; ++i) dst[i] = src[l.col[i]];
          first = dst;
        }
      }
    }
  }

  // Hands the window system the bands of rows that changed (everything after a full redraw).
  void show(bool full) {
    const Layout& l = layout_;
    std::vector<SDL_Rect> bands;
    if (!full) {
      for (int y = 0; y < l.src_h; ++y) {
        if (!dirty_[y]) continue;
        int end = y;
        while (end + 1 < l.src_h && dirty_[end + 1]) ++end;
        bands.push_back({l.x, l.y + l.row_start[y], l.w, l.row_start[end + 1] - l.row_start[y]});
        y = end;
      }
      if (bands.empty()) return;
    }
    if (staging_) {
      if (full) {
        SDL_BlitSurface(staging_, nullptr, surface_, nullptr);
      } else {
        for (SDL_Rect r : bands) {
          SDL_Rect d = r;
          SDL_BlitSurface(staging_, &r, surface_, &d);
        }
      }
    }
    if (full)
      SDL_UpdateWindowSurface(window_);
    else
      SDL_UpdateWindowSurfaceRects(window_, bands.data(), static_cast<int>(bands.size()));
  }

  // The driver drew its arrow in palette colours 0 (outline) and 15 (body), so it fades with the
  // screen as it did.
  void paint_pointer(SDL_Surface* target, const PointerLook& p) {
    const Layout& l = layout_;
    auto* base = static_cast<std::uint8_t*>(target->pixels);
    for (int ay = 0; ay < kArrowH; ++ay) {
      const int sy = p.y + ay;
      if (sy < 0 || sy >= l.src_h) continue;
      for (int ax = 0; ax < kArrowW; ++ax) {
        const int sx = p.x + ax;
        const ArrowDot dot = arrow_dot(ax, ay);
        if (dot == ArrowDot::Clear || sx < 0 || sx >= l.src_w) continue;
        const std::uint32_t colour = lut_[dot == ArrowDot::White ? 15 : 0];
        for (int dy = l.row_start[sy]; dy < l.row_start[sy + 1]; ++dy) {
          auto* row =
              reinterpret_cast<std::uint32_t*>(base + static_cast<std::ptrdiff_t>(l.y + dy) * target->pitch) +
              l.x;
          for (int dx = l.col_start[sx]; dx < l.col_start[sx + 1]; ++dx) row[dx] = colour;
        }
      }
    }
  }

  // --- Time ---

  void sleep_until_due() {
    for (;;) {
      const std::int64_t now = clock_ns();
      maybe_present(now);
      const std::int64_t ahead = clock_.ahead_ns(now);
      if (ahead < kMs) return;
      SDL_Event e;
      release_late();
      const bool quiet = lead_ns_ > kSleepAheadNs;
      const bool woken = SDL_WaitEventTimeout(&e, static_cast<int>(ahead / kMs));
      if (woken) handle(e);
      drain_events();  // the wait has just fetched what there was
      events_taken(clock_ns());
      if (woken && quiet) {  // input ends a long sleep (handle() has reset the lead): answer now
        clock_.drop_lead(clock_ns());
        return;
      }
    }
  }

  // True while the screen shows nothing but black: every colour black (before a fade in), or,
  // since the last mode set, every pixel still in a black colour 0.
  bool screen_dark() {
    const auto& v = state().video;
    if (v.mode != Mode::Graphics) return false;
    const auto black = [&v](int index) {
      const std::uint8_t* rgb = v.dac[kPaletteRegister[index]];
      return (rgb[0] | rgb[1] | rgb[2]) == 0;
    };
    bool all_black = true;
    for (int i = 0; i < 16 && all_black; ++i) all_black = black(i);
    if (all_black || !blank_since_mode_set_) return all_black;
    if (v.changes != blank_checked_changes_) {
      blank_checked_changes_ = v.changes;
      const auto end = v.pixels.begin() + static_cast<std::ptrdiff_t>(kWidth) * std::clamp(v.height, 1, kMaxHeight);
      blank_since_mode_set_ = std::all_of(v.pixels.begin(), end, [](std::uint8_t p) { return p == 0; });
    }
    return blank_since_mode_set_ && black(0);
  }

  // --- Input ---

  // Each fetch from the display server costs a dozen system calls: fetch once, then drain.
  void take_events(std::int64_t now) {
    release_late();
    SDL_PumpEvents();
    drain_events();
    events_taken(now);
  }

  void drain_events() {
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) handle(e);
  }

  void events_taken(std::int64_t now) {
    last_events_ns_ = now;
    last_events_due_ = clock_.due_ns();
    if (recorder_) recorder_->move(cost_us_, state().mouse.x, state().mouse.y);
    if (speaker_) speaker_->idle_check(now);
  }

  void handle(const SDL_Event& e) {
    busy_ = true;
    lead_ns_ = kSleepAheadNs;  // polls cost their own time again at once
    switch (e.type) {
      case SDL_QUIT:
        throw ProgramExit{1};
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE:
            throw ProgramExit{1};
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_RESIZED:
            surface_stale_ = true;
            full_redraw_ = true;
            break;
          case SDL_WINDOWEVENT_EXPOSED:
            full_redraw_ = true;
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            released_late_ = 0;
            set_buttons(0);
            break;
          default:
            break;
        }
        break;
      case SDL_MOUSEMOTION:
        move_pointer(e.motion.x, e.motion.y);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        move_pointer(e.button.x, e.button.y);
        const std::uint16_t bit = e.button.button == SDL_BUTTON_LEFT    ? 1
                                  : e.button.button == SDL_BUTTON_RIGHT ? 2
                                                                        : 0;
        if (!bit) break;
        const std::uint16_t b = state().mouse.buttons;
        if (e.type == SDL_MOUSEBUTTONDOWN) {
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
      case SDL_KEYDOWN:
        key_down(e.key.keysym, e.key.repeat != 0);
        break;
      case SDL_TEXTINPUT: {
        const SDL_Keymod mod = SDL_GetModState();
        push_keys(text_codes(e.text.text, (mod & KMOD_CTRL) != 0, (mod & KMOD_ALT) != 0));
        break;
      }
      default:
        break;
    }
  }

  void move_pointer(int wx, int wy) {
    if (state().video.mode != Mode::Graphics || !prepare_surface() || layout_.w <= 0) return;
    const Point p =
        window_to_mouse(layout_, state().mouse, wx * layout_.win_w / point_w_, wy * layout_.win_h / point_h_);
    state().mouse.x = p.x;
    state().mouse.y = p.y;
  }

  // A click shorter than a batch would pass unseen between two polls of the game.
  void release_late() {
    if (!released_late_ || cost_us_ - pressed_at_us_ < kShortestClickUs) return;
    set_buttons(state().mouse.buttons & ~released_late_);
    released_late_ = 0;
  }

  void set_buttons(std::uint16_t buttons) {
    auto& m = state().mouse;
    if (buttons == m.buttons) return;
    if (recorder_) {
      recorder_->move(cost_us_, m.x, m.y);
      recorder_->buttons(cost_us_, m.buttons, buttons);
    }
    m.buttons = buttons;
  }

  void key_down(const SDL_Keysym& k, bool repeat) {
    const bool ctrl = (k.mod & KMOD_CTRL) != 0, alt = (k.mod & KMOD_ALT) != 0;
    if (alt && (k.sym == SDLK_RETURN || k.sym == SDLK_KP_ENTER)) {
      if (!repeat) toggle_full_screen();
      return;
    }
    const HostKey key = host_key(k);
    push_keys(key_codes(key, key == HostKey::Letter ? host_letter(k) : 0, ctrl, alt));
  }

  void toggle_full_screen() {
    const bool full =
        (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    surface_stale_ = true;
    full_redraw_ = true;
  }

  void push_keys(const Codes& codes) {
    auto& keys = state().keys;
    if (codes.empty() || keys.size() + codes.size() > kKeyBufferBytes) return;
    keys.insert(keys.end(), codes.begin(), codes.end());
    if (recorder_) {
      recorder_->move(cost_us_, state().mouse.x, state().mouse.y);
      recorder_->keys(cost_us_, codes);
    }
  }

  // Takes the bytes waiting on the terminal; false when it has closed.
  bool terminal_keys(RawTerminal& raw, int timeout_ms, std::string& bytes) {
    bytes.clear();
    if (!read_terminal(timeout_ms, bytes)) return false;
    if (bytes.empty()) return true;
    if (bytes.find('\x03') != std::string::npos) {  // Ctrl+C ends the program as it would have
      raw.restore();
      std::raise(SIGINT);
      return false;
    }
    Codes codes;
    decoder_.feed(bytes, codes, false);
    if (decoder_.pending()) {  // the rest of an escape sequence or of a character comes at once
      bytes.clear();
      const bool open = read_terminal(30, bytes);
      decoder_.feed(bytes, codes, true);
      if (!open) return false;
    }
    push_keys(codes);
    return true;
  }

  PaceClock clock_;
  std::int64_t cost_us_ = 0;  // the sum of the costs: the time a replay's clock would show
  std::int64_t last_events_ns_ = 0, last_events_due_ = 0, last_present_ns_ = 0;
  std::int64_t lead_ns_ = kSleepAheadNs;  // how far machine time may run ahead before a sleep
  std::int64_t last_now_ns_ = 0;          // the clock as pace() last read it
  std::int64_t dark_skipped_ns_ = 0;        // machine time skipped since the screen went dark
  bool blank_since_mode_set_ = false;      // no pixel has left colour 0 since the mode set
  std::uint64_t blank_checked_changes_ = 0;
  mutable bool busy_ = false;              // the batch since the last sleep did more than poll
  std::int64_t refresh_ns_ = 1'000'000'000LL / 60;

  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;  // the window's, owned by SDL
  SDL_Surface* staging_ = nullptr;  // 32-bit copy when the window surface is not 32-bit
  bool video_up_ = false, video_failed_ = false;
  bool surface_stale_ = true, full_redraw_ = true;
  int point_w_ = 1, point_h_ = 1;    // window size in the units of mouse events
  std::uint16_t released_late_ = 0;  // button bits released before the game could see them
  std::int64_t pressed_at_us_ = -kShortestClickUs;
  Layout layout_;

  std::vector<std::uint32_t> picture_;     // the screen in the surface's pixel format
  std::vector<std::uint8_t> seen_pixels_;  // the screen's indices as last converted
  std::vector<std::uint8_t> dirty_;        // picture rows to scale again
  std::vector<std::uint8_t> text_dots_;
  std::uint32_t lut_[16]{};
  Mode shown_mode_ = Mode::Text;
  std::uint64_t shown_changes_ = ~0ULL, shown_text_changes_ = ~0ULL;
  int shown_height_ = 0;
  PointerLook shown_pointer_;

  std::optional<Speaker> speaker_;
  TerminalDecoder decoder_;
  std::ofstream record_file_;
  std::optional<Recorder> recorder_;
};

}  // namespace

std::unique_ptr<Backend> make_window_backend() { return std::make_unique<WindowBackend>(); }

}  // namespace machine
