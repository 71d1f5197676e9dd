// The SDL host: the window, its events and full screen, the audio device (voice_sdl.h) and the
// terminal (desktop.h). Glue only: every rule of the machine is the core's.
#include "platform/hosts/sdl/window.h"

#include <SDL.h>
#ifdef QUILM_X11
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#endif
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <vector>

#include "platform/core/core.h"
#include "platform/core/keys.h"
#include "platform/dos/cp850.h"
#include "platform/hosts/sdl/desktop.h"
#include "platform/hosts/sdl/icon.h"
#include "platform/hosts/sdl/speech.h"
#include "platform/hosts/sdl/voice_sdl.h"

namespace machine {
namespace {

// --- Keys from the window ----------------------------------------------------------------------

struct KeyName {
  SDL_Keycode sym;
  HostKey key;
  bool keypad;  // the cursor block only while Num Lock is off
};

constexpr KeyName kKeys[] = {
    {SDLK_RETURN, HostKey::Enter, false},
    {SDLK_KP_ENTER, HostKey::Enter, false},
    {SDLK_BACKSPACE, HostKey::Backspace, false},
    {SDLK_TAB, HostKey::Tab, false},
    {SDLK_ESCAPE, HostKey::Escape, false},
    {SDLK_UP, HostKey::Up, false},
    {SDLK_DOWN, HostKey::Down, false},
    {SDLK_LEFT, HostKey::Left, false},
    {SDLK_RIGHT, HostKey::Right, false},
    {SDLK_HOME, HostKey::Home, false},
    {SDLK_END, HostKey::End, false},
    {SDLK_PAGEUP, HostKey::PageUp, false},
    {SDLK_PAGEDOWN, HostKey::PageDown, false},
    {SDLK_INSERT, HostKey::Insert, false},
    {SDLK_DELETE, HostKey::Delete, false},
    {SDLK_F1, HostKey::F1, false},
    {SDLK_F2, HostKey::F2, false},
    {SDLK_F3, HostKey::F3, false},
    {SDLK_F4, HostKey::F4, false},
    {SDLK_F5, HostKey::F5, false},
    {SDLK_F6, HostKey::F6, false},
    {SDLK_F7, HostKey::F7, false},
    {SDLK_F8, HostKey::F8, false},
    {SDLK_F9, HostKey::F9, false},
    {SDLK_F10, HostKey::F10, false},
    {SDLK_F11, HostKey::F11, false},
    {SDLK_F12, HostKey::F12, false},
    {SDLK_KP_8, HostKey::Up, true},
    {SDLK_KP_2, HostKey::Down, true},
    {SDLK_KP_4, HostKey::Left, true},
    {SDLK_KP_6, HostKey::Right, true},
    {SDLK_KP_7, HostKey::Home, true},
    {SDLK_KP_1, HostKey::End, true},
    {SDLK_KP_9, HostKey::PageUp, true},
    {SDLK_KP_3, HostKey::PageDown, true},
    {SDLK_KP_0, HostKey::Insert, true},
    {SDLK_KP_PERIOD, HostKey::Delete, true},
};

Codes codes_of(const SDL_Keysym& k) {
  const bool ctrl = (k.mod & KMOD_CTRL) != 0, alt = (k.mod & KMOD_ALT) != 0;
  if (k.sym == SDLK_TAB && (k.mod & KMOD_SHIFT)) return key_codes(HostKey::ShiftTab, 0, ctrl, alt);
  for (const KeyName& n : kKeys)
    if (n.sym == k.sym) return n.keypad && (k.mod & KMOD_NUM) ? Codes{} : key_codes(n.key, 0, ctrl, alt);
  char letter = 0;
  if (k.sym >= SDLK_a && k.sym <= SDLK_z)
    letter = static_cast<char>(k.sym);
  else if (k.scancode >= SDL_SCANCODE_A && k.scancode <= SDL_SCANCODE_Z)
    letter = static_cast<char>('a' + (k.scancode - SDL_SCANCODE_A));
  // Only the left Alt makes Alt+letter: the right one may be AltGr, which types.
  return letter ? key_codes(HostKey::Letter, letter, ctrl, (k.mod & KMOD_LALT) != 0) : Codes{};
}

constexpr std::int64_t kMs = 1'000'000;
constexpr std::int64_t kQuietPumpNs = 500 * kMs;
constexpr std::int64_t kPumpEveryNs =
    8 * kMs;  // each fetch from the display server costs a dozen system calls

// --- The host ------------------------------------------------------------------------------------

class SdlHost final : public Host {
 public:
  SdlHost() {
    // Set before any part of SDL starts: SDL's own handlers would turn Ctrl+C and SIGTERM into
    // events that nobody reads while no window is open.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");  // no GL behind the window surface
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  }

  ~SdlHost() override {
    voice_.reset();
    if (window_) SDL_DestroyWindow(window_);
    if (staging_) SDL_FreeSurface(staging_);
    SDL_Quit();
  }

  std::int64_t now_ns() override { return clock_ns(); }
  std::int64_t clock_seconds() override { return static_cast<std::int64_t>(std::time(nullptr)); }

  std::int64_t wait(std::int64_t deadline_ns) override {
    const std::int64_t start = clock_ns();
    if (!window_) {
      if (deadline_ns != kForever && deadline_ns > start)
        SDL_Delay(static_cast<Uint32>((deadline_ns - start) / kMs));
      return clock_ns() - start;
    }
    std::int64_t ms =
        deadline_ns == kForever ? 60'000 : std::clamp<std::int64_t>((deadline_ns - start) / kMs, 0, 60'000);
#ifdef QUILM_X11
    // With nothing queued anywhere, the wait sleeps on the display's connection itself: a wait that
    // nothing ends costs one system call, where SDL's asks the display a dozen times.
    if (x_display_ && stash_.empty() && XEventsQueued(x_display_, QueuedAlready) == 0 &&
        !SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) {
      pollfd p{ConnectionNumber(x_display_), POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(ms)) == 0) {
        nothing_came_ = true;
        return clock_ns() - start;
      }
      ms = 0;  // something came: SDL takes it in
    }
#endif
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, static_cast<int>(ms))) {
      stash_.push_back(e);
      last_pump_ns_ = 0;  // take it in at once
    }
    return clock_ns() - start;
  }

  void pump(Input& input, std::int64_t) override {
    if (!window_) return;
    const std::int64_t now = clock_ns();
    if (stash_.empty() && now - last_pump_ns_ < kPumpEveryNs) return;
    last_pump_ns_ = now;
    for (const SDL_Event& e : stash_) handle(e, input);
    stash_.clear();
    // The wait just saw that the display had nothing: SDL is asked again only now and then, for
    // what it does in its own time (a change of focus settles after a moment).
    const bool skip = nothing_came_ && now - last_sdl_pump_ns_ < kQuietPumpNs;
    nothing_came_ = false;
    if (!skip) {
      last_sdl_pump_ns_ = now;
      SDL_PumpEvents();
      SDL_Event e;
      while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) handle(e, input);
    }
    if (surface_stale_ && last_) present(*last_);
  }

  // Its own clock limits the fetches further (kPumpEveryNs); a wait always ends with one.
  std::int64_t next_pump_us(std::int64_t machine_us) const override { return machine_us + 1000; }

  bool open_display() override {
    if (window_) return true;
    if (video_failed_) return false;
    video_failed_ = !open_window();
    return !video_failed_;
  }

  void present(const Frame& frame) override {
    last_ = &frame;
    if (!prepare_surface(frame)) return;
    SDL_Surface* target = staging_ ? staging_ : surface_;
    if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return;
    const auto areas =
        scaler_.scale(frame, static_cast<std::uint32_t*>(target->pixels), target->pitch / 4, redraw_);
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
    std::vector<SDL_Rect> rects;
    for (const auto& a : areas) rects.push_back({a.x, a.y, a.w, a.h});
    if (staging_)
      for (SDL_Rect r : rects) {
        SDL_Rect d = r;
        SDL_BlitSurface(staging_, &r, surface_, &d);
      }
    if (redraw_)
      SDL_UpdateWindowSurface(window_);
    else if (!rects.empty())
      SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
    redraw_ = false;
  }

  bool open_voice() override {
    if (!voice_) voice_.emplace();
    return voice_->open();
  }
  void tone(std::int64_t at_ns, unsigned hz) override {
    if (voice_) voice_->change(at_ns, hz);
  }
  void close_voice() override {
    if (voice_) voice_->close();
  }

  void say(std::int64_t, const std::string& utf8, const char* lang, Said kind) override {
    speech_.say(utf8, lang, kind == Said::News);
  }

  std::int64_t wait_text_key(Input& input, std::int64_t) override {
    bool tty = isatty(0) == 1;
    if (!window_ && !tty) return -1;
    RawTerminal raw(tty);
    tty = raw.active();
    if (!window_ && !tty) return -1;
    const std::int64_t start = clock_ns();
    std::string bytes;
    for (;;) {
      if (window_) {
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, tty ? 20 : 250)) {
          stash_.push_back(e);
          last_pump_ns_ = 0;
          break;
        }
      }
      if (tty) {
        const int got = terminal_keys(raw, window_ ? 0 : 250, bytes, input);
        if (got < 0 && !window_) return -1;
        if (got < 0) tty = false;
        if (got > 0) break;
      }
    }
    return clock_ns() - start;
  }

 private:
  bool open_window() {
    use_short_compose();
    // The class that the desktop entries name, so that a dock shows the game's own icon.
    setenv("SDL_VIDEO_X11_WMCLASS", state().app_id.c_str(), 1);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", state().app_id.c_str(), 1);
    // Without a display to go to, SDL's drivers are not even tried: they would only fill the
    // terminal with their own complaints (Wayland's about XDG_RUNTIME_DIR) under the game's screen.
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    const bool named = driver && *driver;
    if (!named && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
      std::fprintf(stderr, "quilm: no display: DISPLAY is not set\n");
      return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      std::fprintf(stderr, "quilm: no display: %s\n", SDL_GetError());
      return false;
    }
    if (!visible_driver()) {
      std::fprintf(stderr, "quilm: no display: SDL has only its %s driver\n", SDL_GetCurrentVideoDriver());
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      return false;
    }
    int w = 640, h = 480;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w >= 1280 && usable.h >= 960 + 32) {
      w = 1280;
      h = 960;
    }
    const std::string title = cp850::to_utf8(state().title);
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                               SDL_WINDOW_RESIZABLE);
    if (!window_ || !SDL_GetWindowSurface(window_)) {
      std::fprintf(stderr, "quilm: no window: %s\n", SDL_GetError());
      if (window_) SDL_DestroyWindow(window_);
      window_ = nullptr;
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      return false;
    }
    SDL_SetWindowMinimumSize(window_, 160, 120);
#ifdef QUILM_X11
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window_, &info) && info.subsystem == SDL_SYSWM_X11)
      x_display_ = info.info.x11.display;
#endif
    if (SDL_Surface* icon =
            SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(kIconRgba), kIconSize, kIconSize,
                                               32, 4 * kIconSize, SDL_PIXELFORMAT_RGBA32)) {
      SDL_SetWindowIcon(window_, icon);
      SDL_FreeSurface(icon);
    }
    SDL_ShowCursor(SDL_DISABLE);
    SDL_StartTextInput();
    // A mode set leaves every pixel black: show black at once.
    surface_ = SDL_GetWindowSurface(window_);
    SDL_FillRect(surface_, nullptr, SDL_MapRGB(surface_->format, 0, 0, 0));
    SDL_UpdateWindowSurface(window_);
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

  // The window surface (fetched again after a resize) and the scaling for this frame's size.
  bool prepare_surface(const Frame& frame) {
    if (!window_) return false;
    if (surface_stale_) {
      surface_ = SDL_GetWindowSurface(window_);
      if (!surface_) return false;
      surface_stale_ = false;
      if (staging_) SDL_FreeSurface(staging_);
      staging_ = nullptr;
      if (surface_->format->format != SDL_PIXELFORMAT_XRGB8888 &&
          surface_->format->format != SDL_PIXELFORMAT_ARGB8888) {
        staging_ = SDL_CreateRGBSurfaceWithFormat(0, surface_->w, surface_->h, 32, SDL_PIXELFORMAT_XRGB8888);
        if (!staging_) return false;
      }
      SDL_GetWindowSize(window_, &point_w_, &point_h_);
      scaler_ = Scaler();
    }
    if (scaler_.win_w != surface_->w || scaler_.win_h != surface_->h || scaler_.src_h != frame.height) {
      scaler_ = Scaler(surface_->w, surface_->h, frame.width, frame.height);
      redraw_ = true;
    }
    return scaler_.w > 0;
  }

  void handle(const SDL_Event& e, Input& input) {
    switch (e.type) {
      case SDL_QUIT:
        throw ProgramExit{1};
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE:
            throw ProgramExit{1};
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_RESIZED:
          case SDL_WINDOWEVENT_EXPOSED:
            surface_stale_ = true;
            redraw_ = true;
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            input.released_all();
            break;
          default:
            break;
        }
        break;
      case SDL_MOUSEMOTION:
        pointer(e.motion.x, e.motion.y, input);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        pointer(e.button.x, e.button.y, input);
        const std::uint16_t bit = e.button.button == SDL_BUTTON_LEFT    ? 1
                                  : e.button.button == SDL_BUTTON_RIGHT ? 2
                                                                        : 0;
        if (bit) input.button(bit, e.type == SDL_MOUSEBUTTONDOWN);
        break;
      }
      case SDL_KEYDOWN:
        if ((e.key.keysym.mod & KMOD_ALT) &&
            (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER)) {
          if (!e.key.repeat) toggle_full_screen();
          break;
        }
        input.keys(codes_of(e.key.keysym));
        break;
      case SDL_TEXTINPUT: {
        const SDL_Keymod mod = SDL_GetModState();
        input.keys(text_codes(e.text.text, (mod & KMOD_CTRL) != 0, (mod & KMOD_ALT) != 0));
        break;
      }
      default:
        break;
    }
  }

  void pointer(int wx, int wy, Input& input) {
    if (scaler_.w <= 0) return;
    const auto [x, y] = scaler_.to_picture(wx * scaler_.win_w / std::max(1, point_w_),
                                           wy * scaler_.win_h / std::max(1, point_h_));
    input.pointer(x, y);
  }

  // Full screen over the whole display and back to the window as it was. With no window manager
  // nobody would place a full-screen window: it is then made the display's size at its corner.
  void toggle_full_screen() {
    full_screen_ = !full_screen_;
    const bool managed = window_manager();
    if (full_screen_) {
      SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
      SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
      SDL_Rect display;
      if (managed) {
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
      } else if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &display) == 0) {
        SDL_SetWindowPosition(window_, display.x, display.y);
        SDL_SetWindowSize(window_, display.w, display.h);
      }
    } else {
      if (managed) SDL_SetWindowFullscreen(window_, 0);
      SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
      SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
    }
    surface_stale_ = true;
    redraw_ = true;
  }

  // True unless the window is on an X display where no window manager runs.
  bool window_manager() {
#ifdef QUILM_X11
    Display* d = x_display_;
    if (!d) return true;
    const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type;
    int format;
    unsigned long n = 0, after;
    unsigned char* data = nullptr;
    const bool wm = XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type, &format,
                                       &n, &after, &data) == Success &&
                    n == 1;
    if (data) XFree(data);
    return wm;
#else
    return true;
#endif
  }

  // Takes the keys waiting on the terminal: 1 when some came, 0 when none, -1 when it closed.
  int terminal_keys(RawTerminal& raw, int timeout_ms, std::string& bytes, Input& input) {
    bytes.clear();
    if (!read_terminal(timeout_ms, bytes)) return -1;
    if (bytes.empty()) return 0;
    if (bytes.find('\x03') != std::string::npos) {  // Ctrl+C ends the program as it would have
      raw.restore();
      std::raise(SIGINT);
      return -1;
    }
    Codes codes;
    decoder_.feed(bytes, codes, false);
    if (decoder_.pending()) {  // the rest of an escape sequence or of a character comes at once
      bytes.clear();
      const bool open = read_terminal(30, bytes);
      decoder_.feed(bytes, codes, true);
      if (!open) return -1;
    }
    input.keys(codes);
    return codes.empty() ? 0 : 1;
  }

  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;  // the window's, owned by SDL
  SDL_Surface* staging_ = nullptr;  // 32-bit copy when the window surface is another format
  bool video_failed_ = false, surface_stale_ = true, redraw_ = true, full_screen_ = false;
  int point_w_ = 1, point_h_ = 1;  // window size in the units of mouse events
  SDL_Rect windowed_{};            // where the window was before full screen
  Scaler scaler_;
  const Frame* last_ = nullptr;
  std::vector<SDL_Event> stash_;  // events that a wait took
  std::int64_t last_pump_ns_ = 0;
  std::int64_t last_sdl_pump_ns_ = 0;
  bool nothing_came_ = false;  // the last wait ended at its deadline, the display quiet
#ifdef QUILM_X11
  Display* x_display_ = nullptr;  // the window's X connection, when it has one
#endif
  std::optional<Voice> voice_;
  Speech speech_;  // spoken play; connects at its first text
  TerminalDecoder decoder_;
};

}  // namespace

std::unique_ptr<Host> make_sdl_host() { return std::make_unique<SdlHost>(); }

}  // namespace machine
