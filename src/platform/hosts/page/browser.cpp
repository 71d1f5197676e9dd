// The browser host: frames into the page's canvas, the page's mouse and keys into the core's
// input, the speaker as Web Audio changes at their instants, the game's folder in IndexedDB,
// and the machine's sleeps as yields to the browser. Glue only: every rule is the core's.
#include "platform/hosts/page/browser.h"

#include <emscripten.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <string_view>
#include <vector>

#include "platform/core/core.h"
#include "platform/core/keys.h"
#include "platform/dos/cp850.h"
#include "platform/hosts/page/files.h"

namespace machine {
namespace {

constexpr std::int64_t kMs = 1'000'000;
// While the machine is behind (drawing a lot), it still yields this often to let the page live.
constexpr std::int64_t kBusyYieldNs = 33 * kMs;
// Machine time of polls for keys alone, none more than the gap apart, that make a wait for a
// typed name (the game polls every 250 us while it waits).
constexpr std::int64_t kTypingAfterUs = 50'000;
constexpr std::int64_t kTypingPollGapUs = 5'000;

constexpr std::uint32_t kOpaque = 0xFF000000u;  // alpha 255 in the canvas's RGBA bytes: black

std::int64_t clock_ns() { return static_cast<std::int64_t>(emscripten_get_now() * 1e6); }

// --- The page's side -------------------------------------------------------------------------

// What the page's queue holds (web/quilm-page.js pushes [kind, a, b, c, key]).
enum EventKind {
  kNone = 0,
  kMove = 1,
  kDown = 2,
  kUp = 3,
  kKey = 4,
  kBlur = 5,
  kResize = 6,
  kTouchDown = 7,  // a finger: a press of the left button, or a key where the game waits for one
  kTouchUp = 8,
};

// Takes the oldest event of the page's queue: its kind, three numbers and, for a key, the
// browser's name of the key (KeyboardEvent.key) in UTF-8.
// The bodies of EM_JS are JavaScript, kept out of the C++ formatter.
// clang-format off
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
// clang-format on

// Set by the page each time it queues input (Module.quilmInputWaiting is its address), so that
// the queue is looked at when it holds something, without a call into JavaScript each time.
std::uint8_t g_input_waiting = 1;
// clang-format off
EM_JS(void, quilm_input_flag, (std::uint8_t* flag), {
  Module.quilmInputWaiting = flag;
});
// clang-format on

// Waits until the page queues input, or `ms` pass.
// clang-format off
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
// clang-format on

// The size of the canvas in device pixels, as the page lays it out.
// clang-format off
EM_JS(void, quilm_canvas_size, (int* size), {
  var c = Module.canvas;
  HEAP32[size >> 2] = c ? c.width : 0;
  HEAP32[(size >> 2) + 1] = c ? c.height : 0;
});
// clang-format on

// Puts `n` areas of the RGBA picture on the canvas, each as [x, y, w, h] in `areas`: only
// what changed is given to the canvas, which then redraws no more than that.
// clang-format off
EM_JS(void, quilm_present, (const void* rgba, int w, int h, int picture_h, const int* areas, int n), {
  var c = Module.canvas;
  if (!c || c.width != w || c.height != h) return;
  Module.quilmPictureHeight = picture_h;
  if (!Module.quilmContext) Module.quilmContext = c.getContext("2d", {alpha : false});
  for (var i = 0; i < n; ++i) {
    var a = (areas >> 2) + 4 * i, x = HEAP32[a], y = HEAP32[a + 1], aw = HEAP32[a + 2], ah = HEAP32[a + 3];
    var rows = new Uint8ClampedArray(HEAPU8.buffer, rgba + y * w * 4, ah * w * 4);
    Module.quilmContext.putImageData(new ImageData(rows, w, ah), 0, y, x, 0, aw, ah);
  }
  if (!Module.quilmFirstFrameMs) Module.quilmFirstFrameMs = performance.now();
});
// clang-format on

// The speaker's new frequency (0: silent) from the instant `due_ms` on the page's clock.
// clang-format off
EM_JS(void, quilm_tone, (int hz, double due_ms), {
  if (Module.quilmTone) Module.quilmTone(hz, due_ms);
});
// clang-format on

// Whether the title screen is shown (the page restarts the game there to list new themes).
// clang-format off
EM_JS(void, quilm_at_title, (int at), {
  Module.quilmAtTitle = !!at;
  if (at && Module.quilmTitleShown) Module.quilmTitleShown();
});
// clang-format on

// Spoken play: a text in UTF-8, its language ("ca", "es") and whether it is news (else the
// answer to a key) to the page.
// clang-format off
EM_JS(void, quilm_say, (const char* text, const char* lang, int news), {
  if (Module.quilmSay) Module.quilmSay(UTF8ToString(text), UTF8ToString(lang), news !== 0);
});
// clang-format on

// The voice opened (before a tone after a silence) or closed (after a long silence): the page
// wakes or suspends its Web Audio context.
// clang-format off
EM_JS(void, quilm_voice, (int open), {
  if (Module.quilmVoice) Module.quilmVoice(open);
});
// clang-format on

// Whether the game takes typed keys with no pointer (the hall of fame's name): a tap on the
// picture then opens the device's keyboard (the page focuses its text field).
// clang-format off
EM_JS(void, quilm_typing, (int on), {
  Module.quilmTyping = !!on;
  if (Module.quilmTypingChanged) Module.quilmTypingChanged();
});
// clang-format on

// clang-format off
EM_JS(void, quilm_ended, (int status), {
  if (Module.quilmEnded) Module.quilmEnded(status);
});
// clang-format on

// --- Keys ------------------------------------------------------------------------------------

struct NamedKey {
  std::string_view name;  // KeyboardEvent.key
  HostKey key;
};

constexpr NamedKey kNamedKeys[] = {
    {"Enter", HostKey::Enter},
    {"Backspace", HostKey::Backspace},
    {"Tab", HostKey::Tab},
    {"Escape", HostKey::Escape},
    {"Esc", HostKey::Escape},
    {"ArrowUp", HostKey::Up},
    {"ArrowDown", HostKey::Down},
    {"ArrowLeft", HostKey::Left},
    {"ArrowRight", HostKey::Right},
    {"Home", HostKey::Home},
    {"End", HostKey::End},
    {"PageUp", HostKey::PageUp},
    {"PageDown", HostKey::PageDown},
    {"Insert", HostKey::Insert},
    {"Delete", HostKey::Delete},
    {"F1", HostKey::F1},
    {"F2", HostKey::F2},
    {"F3", HostKey::F3},
    {"F4", HostKey::F4},
    {"F5", HostKey::F5},
    {"F6", HostKey::F6},
    {"F7", HostKey::F7},
    {"F8", HostKey::F8},
    {"F9", HostKey::F9},
    {"F10", HostKey::F10},
    {"F11", HostKey::F11},
    {"F12", HostKey::F12},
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

// --- The host ------------------------------------------------------------------------------------

class BrowserHost final : public Host {
 public:
  // The program starts just after the storage's wait: the page has had its turn.
  BrowserHost() : last_yield_ns_(clock_ns()) { quilm_input_flag(&g_input_waiting); }
  ~BrowserHost() override {
    if (files_dirty_) quilm_save_files();
  }

  std::int64_t now_ns() override { return last_now_ns_ = clock_ns(); }
  std::int64_t clock_seconds() override { return static_cast<std::int64_t>(std::time(nullptr)); }

  std::int64_t wait(std::int64_t deadline_ns) override {
    save_files();
    const std::int64_t start = clock_ns();
    const std::int64_t ms =
        deadline_ns == kForever ? 60'000 : std::clamp<std::int64_t>((deadline_ns - start) / kMs, 0, 60'000);
    quilm_wait_input(static_cast<int>(ms));
    last_yield_ns_ = last_now_ns_ = clock_ns();
    return last_yield_ns_ - start;
  }

  // The page's queue fills only while the program has yielded, and the core takes input after
  // every wait: between yields it is looked at once a machine millisecond, as a window is, to
  // yield when busy. The clock the core last read is recent enough for that (reading the
  // page's clock is a call into JavaScript).
  std::int64_t next_pump_us(std::int64_t machine_us) const override { return machine_us + 1000; }

  void pump(Input& input, std::int64_t) override {
    if (last_now_ns_ - last_yield_ns_ > kBusyYieldNs) {
      save_files();
      emscripten_sleep(0);
      last_yield_ns_ = last_now_ns_ = clock_ns();
    }
    int v[3];
    char key[64];
    if (!g_input_waiting) return;
    g_input_waiting = 0;
    for (int kind; (kind = quilm_next_event(v, key, sizeof key)) != kNone;) handle(kind, v, key, input);
  }

  // The program polls for input: it takes typed keys alone when it waits in graphics mode with
  // the pointer hidden and no getch() (the name entry), which the page is told as it changes.
  // A poll or two so (the key buffer emptied between two drawings) is not yet a wait for a name;
  // the wait lasts until a poll that is not so.
  void input_wanted(std::int64_t machine_us) override {
    const Machine& m = state();
    const bool keys_alone = m.video.mode == Mode::Graphics && m.mouse.counter < 0 && !m.key_awaited;
    if (!keys_alone || (!typing_ && machine_us - keys_alone_last_us_ > kTypingPollGapUs))
      keys_alone_since_us_ = machine_us;
    keys_alone_last_us_ = keys_alone ? machine_us : -kTypingAfterUs;
    const bool typing = keys_alone && (typing_ || machine_us - keys_alone_since_us_ >= kTypingAfterUs);
    if (typing != typing_) quilm_typing(typing);
    typing_ = typing;
  }
  std::int64_t input_wanted_from_us() const override { return 0; }

  bool open_display() override { return true; }

  void present(const Frame& frame) override {
    last_ = &frame;
    const bool title = title_shown();
    if (title != at_title_) quilm_at_title(title);
    at_title_ = title;
    int size[2];
    quilm_canvas_size(size);
    bool all = false;
    if (scaler_.win_w != size[0] || scaler_.win_h != size[1] || scaler_.src_h != frame.height) {
      // A canvas given a new size has been cleared to black.
      if (scaler_.win_w != size[0] || scaler_.win_h != size[1]) canvas_black_ = true;
      scaler_ = Scaler(size[0], size[1], frame.width, frame.height);
      canvas_.assign(static_cast<std::size_t>(std::max(0, size[0])) * std::max(0, size[1]), kOpaque);
      all = true;
    }
    if (scaler_.w <= 0) return;
    // A black picture on a black canvas changes nothing: the screen drawn in the dark costs no
    // scaling and no putting.
    const bool black = std::all_of(frame.pixels.begin(), frame.pixels.end(),
                                   [&frame](std::uint8_t p) { return frame.colours[p & 15] == 0; });
    if (black && canvas_black_) return;
    const auto areas = scaler_.scale(frame, canvas_.data(), scaler_.win_w, all);
    canvas_black_ = black;
    if (areas.empty()) return;
    // The canvas wants RGBA bytes: the areas written are converted where they are (the rest
    // was, and a black bar stays black), and only they are put.
    for (const auto& a : areas) {
      for (int y = a.y; y < a.y + a.h; ++y) {
        std::uint32_t* row = canvas_.data() + static_cast<std::size_t>(y) * scaler_.win_w;
        for (int x = a.x; x < a.x + a.w; ++x) {
          const std::uint32_t p = row[x];
          row[x] = ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16) | kOpaque;
        }
      }
    }
    // A shape changes a run of rows each a little differently: neighbours go as one box while
    // it holds little more than they do (what it adds is on the canvas already), so that the
    // canvas is called a few times a frame rather than once a row.
    puts_.clear();
    long long in_box = 0;
    for (const auto& a : areas) {
      if (!puts_.empty()) {
        Scaler::Rect& b = puts_.back();
        const int x0 = std::min(b.x, a.x), x1 = std::max(b.x + b.w, a.x + a.w);
        const int y0 = std::min(b.y, a.y), y1 = std::max(b.y + b.h, a.y + a.h);
        const long long joined = static_cast<long long>(x1 - x0) * (y1 - y0);
        const long long own = in_box + static_cast<long long>(a.w) * a.h;
        if (joined <= 2 * own + 4096) {
          b = {x0, y0, x1 - x0, y1 - y0};
          in_box = own;
          continue;
        }
      }
      puts_.push_back(a);
      in_box = static_cast<long long>(a.w) * a.h;
    }
    static_assert(sizeof(Scaler::Rect) == 4 * sizeof(int));
    quilm_present(canvas_.data(), scaler_.win_w, scaler_.win_h, frame.height,
                  reinterpret_cast<const int*>(puts_.data()), static_cast<int>(puts_.size()));
  }

  bool open_voice() override {
    quilm_voice(1);
    return true;
  }
  void tone(std::int64_t at_ns, unsigned hz) override {
    quilm_tone(static_cast<int>(hz), static_cast<double>(at_ns) / 1e6);
  }
  void close_voice() override { quilm_voice(0); }

  void say(std::int64_t, const std::string& utf8, const char* lang, Said kind) override {
    quilm_say(utf8.c_str(), lang, kind == Said::News ? 1 : 0);
  }

  void file_committed() override { files_dirty_ = true; }

  std::int64_t wait_text_key(Input&, std::int64_t) override { return wait(kForever); }

 private:
  // Files written since the last yield reach the browser's storage (after the game's rename).
  void save_files() {
    if (!files_dirty_) return;
    files_dirty_ = false;
    quilm_save_files();
  }

  void handle(int kind, const int* v, const char* key, Input& input) {
    switch (kind) {
      case kMove:
        pointer(v[0], v[1], input);
        break;
      case kDown:
      case kUp:
        pointer(v[1], v[2], input);
        input.button(static_cast<std::uint16_t>(v[0] & 3), kind == kDown);
        break;
      case kKey:
        input.keys(browser_key_codes(key, (v[0] & 1) != 0, (v[0] & 2) != 0));
        break;
      case kTouchDown:
        touch_down(v[0], v[1], input);
        break;
      case kTouchUp:
        pointer(v[0], v[1], input);
        if (!touch_was_key_) input.button(1, false);
        touch_was_key_ = false;
        break;
      case kBlur:
        input.released_all();
        break;
      case kResize:
        if (last_) present(*last_);
        break;
      default:
        break;
    }
  }

  // A finger on the picture. Where the game waits for any key to go on (the title screen, a help
  // page, the clue, the end of a game, the text screen of the end) it gives Enter and no click, as the
  // player on a desktop presses a key there; elsewhere, and on the title's buttons, it is the
  // left button, held while the finger stays.
  void touch_down(int cx, int cy, Input& input) {
    pointer(cx, cy, input);
    if (scaler_.w <= 0) return;
    const auto [x, y] = scaler_.to_picture(cx, cy);
    touch_was_key_ =
        state().key_awaited || state().video.mode == Mode::Text || (title_shown() && !on_title_button(x, y));
    if (touch_was_key_)
      input.keys(key_codes(HostKey::Enter, 0, false, false));
    else
      input.button(1, true);
  }

  // The title screen, known by the box that asks for a key to start, which no other screen draws.
  bool title_shown() const {
    if (!last_ || last_->height != 480 || last_->pixels.size() < 480u * 640u) return false;
    const auto at = [this](int x, int y) {
      return last_->pixels[static_cast<std::size_t>(y) * 640 + x] & 15;
    };
    return at(400, 340) == 9 && at(620, 340) == 9 && at(405, 340) == 1 && at(615, 340) == 1 &&
           at(511, 319) == 9 && at(511, 362) == 9;
  }

  // The title's buttons: the help and the theme selector's two arrows.
  static bool on_title_button(int x, int y) {
    const auto in = [x, y](int l, int t, int w, int h) { return x >= l && x < l + w && y >= t && y < t + h; };
    return in(27, 318, 90, 45) || in(230, 182, 25, 25) || in(375, 182, 25, 25);
  }

  // The page gives positions on the canvas, in its pixels.
  void pointer(int cx, int cy, Input& input) {
    if (scaler_.w <= 0) return;
    const auto [x, y] = scaler_.to_picture(cx, cy);
    input.pointer(x, y);
  }

  std::int64_t last_yield_ns_;
  std::int64_t last_now_ns_ = last_yield_ns_;  // the clock as last read
  bool files_dirty_ = false;                   // a file the game wrote waits to be stored
  bool canvas_black_ = true;                   // the canvas shows nothing but black
  bool at_title_ = false;
  bool touch_was_key_ = false;                         // the finger now down gave a key, not the button
  bool typing_ = false;                                // the game takes typed keys alone (see input_wanted)
  std::int64_t keys_alone_since_us_ = 0;               // machine time since when it has polled so, unbroken
  std::int64_t keys_alone_last_us_ = -kTypingAfterUs;  // and when it last did
  Scaler scaler_;
  const Frame* last_ = nullptr;
  std::vector<std::uint32_t> canvas_;  // what the canvas shows, as its RGBA bytes
  std::vector<Scaler::Rect> puts_;     // the boxes of a frame put on the canvas
};

}  // namespace

std::unique_ptr<Host> make_browser_host() { return std::make_unique<BrowserHost>(); }

bool prepare_browser_files(bool catalan) {
  const bool stored = quilm_prepare_files(catalan ? "ca" : "es") != 0;
  return chdir("/quilm") == 0 && stored;
}

void browser_program_ended(int status) { quilm_ended(status); }

}  // namespace machine
