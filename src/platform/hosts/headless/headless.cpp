// The headless host: machine time as its clock, a script of input run through the core's input,
// PNG shots of the screen and of the frames shown, and a log of the speaker.
#include "platform/hosts/headless/headless.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/core/core.h"
#include "platform/dos/cp850.h"
#include "platform/dos/dos.h"
#include "platform/dos/graphics.h"

namespace machine {

namespace {

enum class Op { Move, Down, Up, Keys, Shot, Frame };

struct Command {
  std::int64_t at_us;  // machine time at which it runs
  Op op;
  int a = 0, b = 0;  // move: x, y; down/up: button bit
  std::string data;  // keys: the codes; shot, frame: the file
  int line = 0;
};

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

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

[[noreturn]] void bad(int line, const std::string& why) {
  throw ScriptError("script line " + std::to_string(line) + ": " + why);
}

long long number(std::string_view w, int line, long long lo, long long hi) {
  long long v = 0;
  const auto [p, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
  if (ec != std::errc() || p != w.data() + w.size() || v < lo || v > hi)
    bad(line,
        "'" + std::string(w) + "' is not a number from " + std::to_string(lo) + " to " + std::to_string(hi));
  return v;
}

int button_bit(const std::vector<std::string_view>& w, int line) {
  if (w.size() == 1) return 1;
  if (w.size() == 2 && w[1] == "right") return 2;
  if (w.size() == 2 && w[1] == "left") return 1;
  bad(line, "expected '" + std::string(w[0]) + "' or '" + std::string(w[0]) + " right'");
}

// Typed text as code page 850 codes; a character with no code page 850 form types nothing, as
// on the keyboard.
std::string typed(std::string_view utf8) {
  std::string out;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const int c = cp850::from_unicode(cp850::decode_utf8(utf8, i));
    if (c >= 0) out.push_back(static_cast<char>(c));
  }
  return out;
}

// Parses the script; `nomouse` and `heap` go straight into the machine.
std::vector<Command> parse(std::string_view text, std::int64_t& end_us) {
  std::vector<Command> out;
  std::int64_t at = 0;
  int line = 0;
  while (!text.empty()) {
    const std::size_t nl = std::min(text.find('\n'), text.size());
    const std::string_view raw = text.substr(0, nl);
    text.remove_prefix(std::min(nl + 1, text.size()));
    ++line;
    std::string_view s = trim(raw);
    if (s.empty() || s.front() == '#') continue;
    const auto sp = s.find_first_of(" \t");
    const std::string_view verb = s.substr(0, sp);
    if (verb == "type") {
      const std::string_view rest = sp == std::string_view::npos ? "" : s.substr(sp + 1);
      out.push_back({at, Op::Keys, 0, 0, typed(rest), line});
      continue;
    }
    if (const auto hash = s.find(" #"); hash != std::string_view::npos) s = trim(s.substr(0, hash));
    const auto w = words(s);
    if (verb == "wait" && w.size() == 2) {
      at += number(w[1], line, 0, kMaxWaitMs) * 1000;
    } else if (verb == "move" && w.size() == 3) {
      out.push_back({at,
                     Op::Move,
                     int(number(w[1], line, -32768, 32767)),
                     int(number(w[2], line, -32768, 32767)),
                     {},
                     line});
    } else if (verb == "click" && w.size() == 3) {
      out.push_back({at,
                     Op::Move,
                     int(number(w[1], line, -32768, 32767)),
                     int(number(w[2], line, -32768, 32767)),
                     {},
                     line});
      out.push_back({at, Op::Down, 1, 0, {}, line});
      at += 50'000;
      out.push_back({at, Op::Up, 1, 0, {}, line});
    } else if (verb == "down" || verb == "up") {
      out.push_back({at, verb == "down" ? Op::Down : Op::Up, button_bit(w, line), 0, {}, line});
    } else if (verb == "key" && w.size() >= 2) {
      std::string codes;
      for (std::size_t i = 1; i < w.size(); ++i)
        codes.push_back(static_cast<char>(number(w[i], line, 0, 255)));
      out.push_back({at, Op::Keys, 0, 0, codes, line});
    } else if ((verb == "shot" || verb == "frame") && w.size() >= 2) {
      out.push_back(
          {at, verb == "shot" ? Op::Shot : Op::Frame, 0, 0, std::string(trim(s.substr(sp + 1))), line});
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

// A little grace after the script's last wait, so that a program that only looks whether more
// keys wait before it ends is not taken for one that waits.
constexpr std::int64_t kGraceUs = 50'000;

bool write_png(const std::string& path, const std::vector<std::uint8_t>& rgb, int width, int height) {
  // Never through a file that is not a plain one (a device, a pipe), and never half written:
  // a scratch file of our own beside it, renamed into place.
  struct stat st;
  if (lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return false;
  std::string scratch = path + ".XXXXXX";
  const int fd = mkstemp(scratch.data());
  if (fd < 0) return false;
  std::FILE* f = fdopen(fd, "wb");
  if (!f) {
    close(fd);
    unlink(scratch.c_str());
    return false;
  }
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  img.width = static_cast<png_uint_32>(width);
  img.height = static_cast<png_uint_32>(height);
  img.format = PNG_FORMAT_RGB;
  bool ok = png_image_write_to_stdio(&img, f, 0, rgb.data(), 0, nullptr) != 0;
  ok = std::fclose(f) == 0 && ok;
  ok = ok && chmod(scratch.c_str(), 0644) == 0 && std::rename(scratch.c_str(), path.c_str()) == 0;
  if (!ok) unlink(scratch.c_str());
  return ok;
}

// The speech log: "MS LANG TEXT" lines into an exclusive scratch file beside it, renamed into
// place when the program ends, so that a reader never sees half of it.
class SpeechLog {
 public:
  explicit SpeechLog(const std::string& path) : path_(path), scratch_(path + ".XXXXXX") {
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
      throw ScriptError("the speech log " + path + " is not a file");
    const int fd = mkstemp(scratch_.data());
    if (fd >= 0) f_ = fdopen(fd, "w");
    if (!f_) {
      const int e = errno;
      if (fd >= 0) {
        close(fd);
        unlink(scratch_.c_str());
      }
      throw ScriptError("cannot write the speech log " + path + ": " + std::strerror(e));
    }
  }
  ~SpeechLog() {
    bool ok = std::fclose(f_) == 0;
    ok = ok && chmod(scratch_.c_str(), 0644) == 0 && std::rename(scratch_.c_str(), path_.c_str()) == 0;
    if (!ok) {
      unlink(scratch_.c_str());
      std::fprintf(stderr, "quilm: cannot write the speech log %s\n", path_.c_str());
    }
  }
  SpeechLog(const SpeechLog&) = delete;
  SpeechLog& operator=(const SpeechLog&) = delete;
  void line(std::int64_t machine_us, const char* lang, const std::string& text) {
    std::fprintf(f_, "%lld %s %s\n", static_cast<long long>(machine_us / 1000), lang, text.c_str());
  }

 private:
  std::string path_, scratch_;
  std::FILE* f_ = nullptr;
};

[[noreturn]] void script_ended() {
  std::fflush(stdout);
  std::fputs("script ended\n", stderr);
  throw ProgramExit{3};
}

class Headless final : public Host {
 public:
  explicit Headless(const HeadlessOptions& o) : commands_(parse(o.script, end_us_)), epoch_(o.epoch) {
    if (o.epoch < 0 || o.epoch > kMaxEpoch)
      throw ScriptError("QUILM_EPOCH must be from 0 to " + std::to_string(kMaxEpoch) + " seconds");
    frames_ = o.keep_frames || std::any_of(commands_.begin(), commands_.end(),
                                           [](const Command& c) { return c.op == Op::Frame; });
    if (!o.speaker_log.empty()) {
      log_ = std::fopen(o.speaker_log.c_str(), "w");
      if (!log_)
        throw ScriptError("cannot write the speaker log " + o.speaker_log + ": " + std::strerror(errno));
    }
    if (!o.speech_log.empty()) speech_ = std::make_unique<SpeechLog>(o.speech_log);
  }
  ~Headless() override {
    if (log_) std::fclose(log_);
  }

  std::int64_t now_ns() override { return core().machine_us * 1000; }
  bool paced() const override { return false; }
  bool files_reach_disk() const override { return false; }
  std::int64_t clock_seconds() override { return epoch_; }

  std::int64_t wait(std::int64_t deadline_ns) override {
    const std::int64_t now = now_ns();
    return std::max<std::int64_t>(0, std::min(deadline_ns, next_input_ns()) - now);
  }

  void pump(Input& input, std::int64_t machine_us) override {
    while (next_ < commands_.size() && commands_[next_].at_us <= machine_us)
      execute(commands_[next_++], input);
  }

  std::int64_t next_pump_us(std::int64_t) const override {
    return next_ < commands_.size() ? commands_[next_].at_us : kForever;
  }

  void input_wanted(std::int64_t machine_us) override {
    if (next_ >= commands_.size() && machine_us >= end_us_ + kGraceUs) script_ended();
  }

  bool open_display() override { return true; }
  void present(const Frame&) override {}
  bool wants_frames() const override { return frames_; }

  void tone(std::int64_t at_ns, unsigned hz) override {
    if (log_) std::fprintf(log_, "%lld %u\n", static_cast<long long>(at_ns / 1'000'000), hz);
  }

  void say(std::int64_t machine_us, const std::string& utf8, const char* lang) override {
    if (speech_) speech_->line(machine_us, lang, utf8);
  }

  std::int64_t wait_text_key(Input&, std::int64_t) override { return wait(kForever); }

 private:
  // When the script's next input comes; once it has run out, the program that waits for more
  // ends here.
  std::int64_t next_input_ns() {
    if (next_ < commands_.size()) return commands_[next_].at_us * 1000;
    const std::int64_t grace_end = (end_us_ + kGraceUs) * 1000;
    if (now_ns() < grace_end) return grace_end;
    script_ended();
  }

  void execute(const Command& c, Input& input) {
    switch (c.op) {
      case Op::Move:
        input.pointer(c.a, c.b, c.at_us);
        break;
      case Op::Down:
        input.button(static_cast<std::uint16_t>(c.a), true, c.at_us);
        break;
      case Op::Up:
        input.button(static_cast<std::uint16_t>(c.a), false, c.at_us);
        break;
      case Op::Keys:
        input.keys({c.data.begin(), c.data.end()}, c.at_us);
        break;
      case Op::Shot:
        if (!write_shot(c.data)) fail(c, "cannot write the shot ");
        break;
      case Op::Frame:
        if (!write_frame(c.data)) fail(c, "cannot write the frame ");
        break;
    }
  }

  [[noreturn]] static void fail(const Command& c, const char* what) {
    throw ScriptError("script line " + std::to_string(c.line) + ": " + what + c.data);
  }

  std::int64_t end_us_ = 0;  // when the script's last wait is over; set by parse()
  std::vector<Command> commands_;
  std::size_t next_ = 0;
  std::int64_t epoch_;
  bool frames_ = false;
  std::FILE* log_ = nullptr;
  std::unique_ptr<SpeechLog> speech_;
};

// Reads the script, refusing what is not a plain file or is too long to be one.
std::string read_script(const char* path) {
  const int fd = open(path, O_RDONLY | O_NONBLOCK);
  if (fd < 0) throw ScriptError(std::string("cannot read the script ") + path + ": " + std::strerror(errno));
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    throw ScriptError(std::string("the script ") + path + " is not a file");
  }
  std::string text;
  char buf[65536];
  for (;;) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      close(fd);
      throw ScriptError(std::string("cannot read the script ") + path + ": " + std::strerror(errno));
    }
    if (n == 0) break;
    text.append(buf, static_cast<std::size_t>(n));
    if (text.size() > kMaxScriptBytes) {
      close(fd);
      throw ScriptError(std::string("the script ") + path + " is longer than " +
                        std::to_string(kMaxScriptBytes >> 20) + " MiB");
    }
  }
  close(fd);
  return text;
}

}  // namespace

std::unique_ptr<Host> make_headless(const HeadlessOptions& options) {
  return std::make_unique<Headless>(options);
}

std::unique_ptr<Host> make_headless_from_environment() {
  HeadlessOptions o;
  o.script = read_script(std::getenv("QUILM_SCRIPT"));
  if (const char* e = std::getenv("QUILM_EPOCH"); e && *e) {
    long long v = 0;
    const auto [p, ec] = std::from_chars(e, e + std::strlen(e), v);
    if (ec != std::errc() || *p || v < 0 || v > kMaxEpoch)
      throw ScriptError(std::string("QUILM_EPOCH is not a number of seconds from 0 to ") +
                        std::to_string(kMaxEpoch) + ": " + e);
    o.epoch = v;
  }
  if (const char* l = std::getenv("QUILM_SPEAKER_LOG"); l && *l) o.speaker_log = l;
  if (const char* l = std::getenv("QUILM_SPEECH_LOG"); l && *l) o.speech_log = l;
  if (const char* f = std::getenv("QUILM_LAST_FRAME"); f && *f) o.keep_frames = true;
  return make_headless(o);
}

bool write_frame(const std::string& path) {
  const Frame& f = core().presenter.frame();
  if (f.height <= 0) return false;
  std::vector<std::uint8_t> rgb(f.pixels.size() * 3);
  for (std::size_t i = 0; i < f.pixels.size(); ++i) {
    const std::uint32_t c = f.colour(i);
    rgb[i * 3] = static_cast<std::uint8_t>(c >> 16);
    rgb[i * 3 + 1] = static_cast<std::uint8_t>(c >> 8);
    rgb[i * 3 + 2] = static_cast<std::uint8_t>(c);
  }
  return write_png(path, rgb, f.width, f.height);
}

bool write_shot(const std::string& path) {
  std::vector<std::uint8_t> rgb;
  int w = 0, h = 0;
  screen_rgb(state(), rgb, w, h);
  return write_png(path, rgb, w, h);
}

void reset() {
  state() = Machine{};
  reset_graphics_state();
  state().text.cells.fill(' ');
  dos_srand(1);
}

}  // namespace machine
