// The headless backend: a virtual clock, a script of input run alongside the program, PNG shots
// and a log of the speaker.
#include "platform/headless.h"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string_view>
#include <vector>

#include "platform/cp850.h"
#include "platform/dos.h"
#include "platform/fonts.h"
#include "platform/graphics.h"

namespace machine {

namespace {

// Runs the program against a clock that moves only when pace() is called, with input taken from a
// script. parse() turns the script into a list of commands ordered by time; each pace() call adds
// to the clock and carries out the commands that have come due, which change the mouse and key
// queue in state() or write a PNG. A program that keeps asking for input after the script is over
// is ended by a ProgramExit exception. The picture writer reads state() directly, so it works
// without a backend too.
enum class Op { Move, Down, Up, Keys, Shot };

struct Command {
  std::int64_t at_us;  // virtual time at which it runs
  Op op;
  int a = 0, b = 0;    // move: x, y; down/up: button bit
  std::string data;    // keys: the codes; shot: the file
  int line = 0;
};

// A trailing carriage return goes too, so scripts with Windows line ends parse alike.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The words are views into the caller's line and hold only while that line lives; runs of blanks
// give no empty words.
std::vector<std::string_view> words(std::string_view s) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    const std::size_t j = i;
    while (i < s.size() && s[i] != ' ' && s[i] != '\t') ++i;
    if (i > j) out.push_back(s.substr(j, i - j));
  }
  return out;
}

// Never returns, which is why number() and button_bit() can end on a call to it without a value.
[[noreturn]] void bad(int line, const std::string& why) {
  throw ScriptError("script line " + std::to_string(line) + ": " + why);
}

// The whole word must be digits with an optional minus: "12x" is refused, as is a value too large
// for long long.
long long number(std::string_view w, int line, long long lo, long long hi) {
  long long v = 0;
  const auto [p, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
  if (ec != std::errc() || p != w.data() + w.size() || v < lo || v > hi)
    bad(line, "'" + std::string(w) + "' is not a number from " + std::to_string(lo) + " to " + std::to_string(hi));
  return v;
}

int button_bit(const std::vector<std::string_view>& w, int line) {
  if (w.size() == 1) return 1;
  if (w.size() == 2 && w[1] == "right") return 2;
  if (w.size() == 2 && w[1] == "left") return 1;
  bad(line, "expected '" + std::string(w[0]) + "' or '" + std::string(w[0]) + " right'");
}

// Parses the script; `nomouse` and `heap` go straight into the machine.
std::vector<Command> parse(const std::string& text, std::int64_t& end_us) {
  std::vector<Command> out;
  std::int64_t at = 0;
  std::istringstream in(text);
  std::string raw;
  int line = 0;
  while (std::getline(in, raw)) {
    ++line;
    std::string_view s = trim(raw);
    if (s.empty() || s.front() == '#') continue;
    // A verb standing alone gives npos here, and substr(0, npos) is then the whole line.
    const auto sp = s.find_first_of(" \t");
    const std::string_view verb = s.substr(0, sp);
    // Handled before comments are cut and words split, so the text may hold '#' and repeated
    // blanks. Only the one separator after the verb is dropped; blanks at the end went with
    // trim().
    if (verb == "type") {
      const std::string_view rest = sp == std::string_view::npos ? "" : s.substr(sp + 1);
      out.push_back({at, Op::Keys, 0, 0, cp850::from_utf8(rest), line});
      continue;
    }
    // Only a '#' after a space starts a comment here, so "shot a#b.png" keeps its full name.
    if (const auto hash = s.find(" #"); hash != std::string_view::npos) s = trim(s.substr(0, hash));
    const auto w = words(s);
    if (verb == "wait" && w.size() == 2) {
      at += number(w[1], line, 0, 1LL << 40) * 1000;
    } else if (verb == "move" && w.size() == 3) {
      out.push_back({at, Op::Move, int(number(w[1], line, -32768, 32767)), int(number(w[2], line, -32768, 32767)), {}, line});
    } else if (verb == "click" && w.size() == 3) {
      out.push_back({at, Op::Move, int(number(w[1], line, -32768, 32767)), int(number(w[2], line, -32768, 32767)), {}, line});
      // Press and release are 50 ms apart so that a polling program can see the button held. A
      // click at 200000 us moves and presses at 200000 and releases at 250000, and the next
      // command also starts from 250000.
      out.push_back({at, Op::Down, 1, 0, {}, line});
      at += 50'000;
      out.push_back({at, Op::Up, 1, 0, {}, line});
    } else if (verb == "down" || verb == "up") {
      out.push_back({at, verb == "down" ? Op::Down : Op::Up, button_bit(w, line), 0, {}, line});
    } else if (verb == "key" && w.size() >= 2) {
      std::string codes;
      for (std::size_t i = 1; i < w.size(); ++i) codes.push_back(static_cast<char>(number(w[i], line, 0, 255)));
      out.push_back({at, Op::Keys, 0, 0, codes, line});
    } else if (verb == "shot" && w.size() >= 2) {
      // Takes the rest of the line rather than w[1], so a file name may contain blanks.
      out.push_back({at, Op::Shot, 0, 0, std::string(trim(s.substr(sp + 1))), line});
    } else if (verb == "nomouse" && w.size() == 1) {
      state().mouse.present = false;
    } else if (verb == "heap" && w.size() == 2) {
      state().heap_limit = static_cast<std::size_t>(number(w[1], line, 0, 1LL << 32));
    } else {
      bad(line, "cannot make sense of '" + std::string(s) + "'");
    }
  }
  end_us = at;
  return out;
}

constexpr std::int64_t kGraceUs = 50'000;

class Headless final : public Backend {
 public:
  explicit Headless(const HeadlessOptions& o) : commands_(parse(o.script, end_us_)), epoch_(o.epoch) {
    if (!o.speaker_log.empty()) {
      log_ = std::fopen(o.speaker_log.c_str(), "w");
      if (!log_) throw std::runtime_error("cannot write the speaker log " + o.speaker_log + ": " + std::strerror(errno));
    }
  }
  ~Headless() override {
    if (log_) std::fclose(log_);
  }

  // The clock takes the full step before anything runs: from 40000, pace(20000) runs a command due
  // at 45000 with now_us() already at 60000.
  void pace(std::int64_t us) override {
    now_ += us;
    run_due();
  }

  // With the last wait over at 2000000 us and no command left, calls return quietly until 2050000
  // and throw from then on.
  void input_wanted() override {
    // A little grace, so that a program that only looks whether more keys wait before it ends
    // is not taken for one that waits.
    if (next_ < commands_.size() || now_ < end_us_ + kGraceUs) return;
    std::fflush(stdout);
    std::fputs("script ended\n", stderr);
    throw ProgramExit{3};
  }

  std::int64_t now_us() const override { return now_; }
  std::int64_t clock_seconds() const override { return epoch_ + now_ / 1'000'000; }
  bool open_graphics() override { return true; }

  void speaker_changed() override {
    if (log_) std::fprintf(log_, "%lld %u\n", static_cast<long long>(now_ / 1000), state().speaker_hz);
  }

  // Each empty round moves the clock, since nothing else would bring the next key command due.
  // Once the script is over, input_wanted() throws and so ends the loop.
  bool wait_text_key() override {
    while (state().keys.empty()) {
      input_wanted();
      pace(cost::kEmptyPollUs);
    }
    return true;
  }

 private:
  void run_due() {
    while (next_ < commands_.size() && commands_[next_].at_us <= now_) execute(commands_[next_++]);
  }

  // Moves are clamped when they run, not when parsed, so they obey the mouse limits in force at
  // that moment.
  static void execute(const Command& c) {
    auto& m = state().mouse;
    switch (c.op) {
      case Op::Move:
        m.x = std::clamp(c.a, m.min_x, m.max_x);
        m.y = std::clamp(c.b, m.min_y, m.max_y);
        break;
      case Op::Down: m.buttons |= static_cast<std::uint16_t>(c.a); break;
      case Op::Up: m.buttons &= static_cast<std::uint16_t>(~c.a); break;
      case Op::Keys:
        // The cast keeps codes above 127 from turning negative where char is signed.
        for (const char ch : c.data) state().keys.push_back(static_cast<std::uint8_t>(ch));
        break;
      case Op::Shot:
        // A failed shot is only reported; the replay goes on.
        if (!write_shot(c.data)) std::fprintf(stderr, "quilm: script line %d: cannot write %s\n", c.line, c.data.c_str());
        break;
    }
  }

  // Must stay declared before commands_: members are initialised in this order, and the
  // initialiser here would otherwise wipe the value parse() stored.
  std::int64_t end_us_ = 0;  // when the script's last wait is over; set by parse()
  std::vector<Command> commands_;
  std::size_t next_ = 0;
  std::int64_t now_ = 0;
  std::int64_t epoch_;
  std::FILE* log_ = nullptr;
};

// Adding 31 rounds to the nearest: 32 gives 8191 / 63 = 130, where plain division would give 129.
std::uint8_t component(std::uint8_t v) { return static_cast<std::uint8_t>(((v & 63) * 255 + 31) / 63); }

}  // namespace

std::unique_ptr<Backend> make_headless(const HeadlessOptions& options) { return std::make_unique<Headless>(options); }

// QUILM_SCRIPT must be set before the call; the other two variables count as unset when empty.
std::unique_ptr<Backend> make_headless_from_environment() {
  HeadlessOptions o;
  const char* path = std::getenv("QUILM_SCRIPT");
  std::ifstream f(path, std::ios::binary);
  if (!f) throw ScriptError(std::string("cannot read the script ") + path);
  std::ostringstream s;
  s << f.rdbuf();
  o.script = s.str();
  if (const char* e = std::getenv("QUILM_EPOCH"); e && *e) {
    long long v = 0;
    const auto [p, ec] = std::from_chars(e, e + std::strlen(e), v);
    // Parsing must stop at the closing zero byte, so "12s" is refused.
    if (ec != std::errc() || *p) throw ScriptError(std::string("QUILM_EPOCH is not a number of seconds: ") + e);
    o.epoch = v;
  }
  if (const char* l = std::getenv("QUILM_SPEAKER_LOG"); l && *l) o.speaker_log = l;
  return make_headless(o);
}

bool write_shot(const std::string& path) {
  const auto& v = state().video;
  std::vector<std::uint8_t> rgb;
  int width = kWidth, height = v.height;
  if (v.mode == Mode::Graphics) {
    rgb.resize(static_cast<std::size_t>(width) * height * 3);
    for (int i = 0; i < width * height; ++i) {
      // Two lookups: the pixel's index picks a register, and the register holds the colour. Index
      // 6 reads register 20, for example.
      const auto* reg = v.dac[kPaletteRegister[v.pixels[i] & 15]];
      for (int k = 0; k < 3; ++k) rgb[i * 3 + k] = component(reg[k]);
    }
  } else {  // the 80 x 25 text screen, light grey on black, 8 x 16 cells
    height = kTextRows * 16;
    rgb.assign(static_cast<std::size_t>(width) * height * 3, 0);
    const auto& t = state().text;
    for (int row = 0; row < kTextRows; ++row)
      for (int col = 0; col < kTextCols; ++col) {
        const auto& g = fonts::bitmap8(t.cells[row * kTextCols + col]);
        // y / 2 shows each of the 8 font rows twice to fill the 16-line cell.
        for (int y = 0; y < 16; ++y)
          for (int x = 0; x < 8; ++x)
            if (g[y / 2] & (0x80 >> x)) {
              // Row 1, column 2, y 3, x 5 at width 640 gives ((16 + 3) * 640 + 16 + 5) * 3 =
              // 36543.
              const std::size_t i = ((static_cast<std::size_t>(row) * 16 + y) * width + col * 8 + x) * 3;
              rgb[i] = rgb[i + 1] = rgb[i + 2] = 170;
            }
      }
  }
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  img.width = static_cast<png_uint_32>(width);
  img.height = static_cast<png_uint_32>(height);
  img.format = PNG_FORMAT_RGB;
  // A row stride of 0 tells libpng that the rows are packed without padding.
  return png_image_write_to_file(&img, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
}

void reset() {
  // Comes first because it replaces everything, including what `nomouse` and `heap` set; a backend
  // whose script uses them has to be made after reset().
  state() = Machine{};
  reset_graphics_state();
  state().text.cells.fill(' ');
  dos_srand(1);
}

}  // namespace machine
