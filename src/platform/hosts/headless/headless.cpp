// The headless host: machine time as its clock, a script of input run through the core's input,
// PNG shots of the screen and of the frames shown, and a log of the speaker.
#include "platform/hosts/headless/headless.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/core/core.h"
#include "platform/dos/cp850.h"
#include "platform/dos/dos.h"
#include "platform/dos/folder.h"
#include "platform/dos/graphics.h"
#include "platform/hosts/headless/speech_queue.h"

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
      if (at > kMaxSessionMs * 1000) bad(line, "the script runs past a day of machine time");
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
      if (at > kMaxSessionMs * 1000) bad(line, "the script runs past a day of machine time");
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

// --- The files a replay writes: plain files only, each complete or not at all ---

// Why `path` may not be written, "" when it may: what stands there already must be a plain
// file (of one name, in a folder that others may write). A link, a pipe, a device or a folder is
// never opened, so never written through and never waited on. The folders on the way are
// walked by folder.h's rules; `place`, when given, is where the file goes.
std::string not_plain(const std::string& path, folder::Place* place = nullptr) {
  folder::Place own;
  if (place == nullptr) place = &own;
  if (!folder::locate(path.c_str(), false, *place)) return folder::cause(errno);
  struct stat st;
  if (fstatat(place->dir.get(), place->leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
    return errno == ENOENT ? "" : std::strerror(errno);
  if (S_ISREG(st.st_mode)) return place->shared && st.st_nlink != 1 ? folder::cause(EMLINK) : "";
  if (S_ISLNK(st.st_mode)) return "it is a link";
  if (S_ISDIR(st.st_mode)) return "it is a folder";
  if (S_ISFIFO(st.st_mode)) return "it is a pipe";
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "it is a device";
  return "it is not a plain file";
}

// The scratch files in being, so that Ctrl+C takes them away before the program ends.
constexpr int kScratchSlots = 4;
char g_scratch[kScratchSlots][PATH_MAX];
volatile std::sig_atomic_t g_scratch_used[kScratchSlots];

// Ends the program by the signal as the core's own Ctrl+C does, leaving no scratch file behind.
extern "C" void headless_interrupt(int) {
  for (int i = 0; i < kScratchSlots; ++i)
    if (g_scratch_used[i]) unlink(g_scratch[i]);
  std::signal(SIGINT, SIG_DFL);
  std::raise(SIGINT);
}

int hold_scratch(const std::string& name) {
  static const bool installed = (std::signal(SIGINT, headless_interrupt), true);
  (void)installed;
  if (name.size() >= PATH_MAX) return -1;
  for (int i = 0; i < kScratchSlots; ++i)
    if (!g_scratch_used[i]) {
      std::memcpy(g_scratch[i], name.c_str(), name.size() + 1);
      std::atomic_signal_fence(std::memory_order_release);  // the name before the mark
      g_scratch_used[i] = 1;
      return i;
    }
  return -1;
}

void let_go_scratch(int slot) {
  if (slot >= 0) g_scratch_used[slot] = 0;
}

// A file written whole beside its place and then put there, by the one scratch writer
// (folder.h): a new name, created exclusively, never through a link, renamed over the target
// once complete and removed on any failure. So a reader never sees half a file and nothing is
// written through what someone else put in the target's place.
class OwnFile {
 public:
  OwnFile() = default;
  OwnFile(const OwnFile&) = delete;
  OwnFile& operator=(const OwnFile&) = delete;
  ~OwnFile() { discard(); }

  // Starts the file for `path`; false, with why(), when it may not or cannot be written.
  bool start(const std::string& path) {
    discard();
    path_ = path;
    why_ = not_plain(path, &place_);
    if (!why_.empty()) return false;
    if (!scratch_.start(place_, place_.leaf, {"", ".", ".part"})) {
      why_ = std::strerror(scratch_.error());
      return false;
    }
    const std::size_t slash = path.rfind('/');
    slot_ = hold_scratch((slash == std::string::npos ? "" : path.substr(0, slash + 1)) + scratch_.name());
    const int fd = fcntl(scratch_.fd(), F_DUPFD_CLOEXEC, 0);
    f_ = fd >= 0 ? fdopen(fd, "wb") : nullptr;
    if (f_) return true;
    why_ = std::strerror(errno);
    if (fd >= 0) close(fd);
    drop();
    return false;
  }

  std::FILE* out() const { return f_; }
  bool started() const { return f_ != nullptr; }
  const std::string& why() const { return why_; }

  // Puts the complete file in place; false, with why(), when it could not (nothing is left).
  bool finish() {
    if (!f_) return false;
    errno = 0;
    const bool written = !std::ferror(f_);
    const bool closed = std::fclose(f_) == 0;
    f_ = nullptr;
    if (!written || !closed) {
      why_ = errno != 0 ? std::strerror(errno) : "a write failed";
    } else if (why_ = not_plain(path_); why_.empty()) {
      if (scratch_.finish(false)) {
        let_go_scratch(slot_);
        slot_ = -1;
        return true;
      }
      why_ = std::strerror(scratch_.error());
    }
    drop();
    return false;
  }

  // Drops what was written.
  void discard() {
    if (!f_) return;
    std::fclose(f_);
    f_ = nullptr;
    drop();
  }

 private:
  void drop() {
    scratch_.discard();
    let_go_scratch(slot_);
    slot_ = -1;
  }
  std::string path_, why_;
  folder::Place place_;
  folder::Scratch scratch_;
  std::FILE* f_ = nullptr;
  int slot_ = -1;
};

#define QUILM_STRING(x) #x
#define QUILM_SONAME(n) "libpng" QUILM_STRING(n) ".so." QUILM_STRING(n)

// libpng, opened at the first shot: the window, which takes none, never maps it (nor the zlib it
// brings), a few hundred kilobytes less of every game's memory.
using WritePng = decltype(&png_image_write_to_stdio);
WritePng png_writer(std::string& why) {
  static WritePng write = nullptr;
  static std::string failed;
  if (write == nullptr && failed.empty()) {
    void* lib = dlopen(QUILM_SONAME(PNG_LIBPNG_VER_SONUM), RTLD_NOW | RTLD_LOCAL);
    if (lib) write = reinterpret_cast<WritePng>(dlsym(lib, "png_image_write_to_stdio"));
    if (write == nullptr) {
      const char* e = dlerror();
      failed = e ? e : QUILM_SONAME(PNG_LIBPNG_VER_SONUM) " is not usable";
    }
  }
  if (write == nullptr) why = failed;
  return write;
}

bool write_png(const std::string& path, const std::vector<std::uint8_t>& rgb, int width, int height,
               std::string* why) {
  std::string no_png;
  const WritePng write = png_writer(no_png);
  if (write == nullptr) {
    if (why) *why = no_png;
    return false;
  }
  OwnFile file;
  bool ok = file.start(path);
  if (ok) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    img.width = static_cast<png_uint_32>(width);
    img.height = static_cast<png_uint_32>(height);
    img.format = PNG_FORMAT_RGB;
    if (write(&img, file.out(), 0, rgb.data(), 0, nullptr) != 0) {
      ok = file.finish();
    } else {
      file.discard();
      ok = false;
    }
  }
  if (!ok && why) *why = file.why().empty() ? "the picture could not be made" : file.why();
  return ok;
}

// The speech log: "MS LANG KIND TEXT" lines, KIND "answer" or "news", and "MS LANG cancel TEXT"
// for news cut before its end (speech_queue.h), written as the speaker log is (an own scratch file
// put in place whole when the program ends), so that a reader never sees half of it.
class SpeechLog {
 public:
  explicit SpeechLog(const std::string& path) : path_(path) {
    if (!file_.start(path)) throw ScriptError("cannot write the speech log " + path + ": " + file_.why());
  }
  void say(std::int64_t machine_us, const char* lang, const std::string& text, Said kind) {
    const auto ms = static_cast<long long>(machine_us / 1000);
    for (const auto& cut : queue_.say(ms, {kind == Said::News, lang, text}))
      std::fprintf(file_.out(), "%lld %s cancel %s\n", ms, cut.lang.c_str(), cut.text.c_str());
    std::fprintf(file_.out(), "%lld %s %s %s\n", ms, lang, kind == Said::News ? "news" : "answer",
                 text.c_str());
  }
  // Puts it in place; false, with a line on stderr, when it could not.
  bool finish() {
    if (!file_.started() || file_.finish()) return true;
    std::fprintf(stderr, "quilm: cannot write the speech log %s: %s\n", cp850::printable(path_).c_str(),
                 file_.why().c_str());
    return false;
  }

 private:
  std::string path_;
  OwnFile file_;
  SpeechQueue queue_;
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
    if (!o.speaker_log.empty() && !log_.start(o.speaker_log))
      throw ScriptError("cannot write the speaker log " + o.speaker_log + ": " + log_.why());
    log_path_ = o.speaker_log;
    if (!o.speech_log.empty()) speech_ = std::make_unique<SpeechLog>(o.speech_log);
  }
  ~Headless() override { finish(); }

  // The speaker log and the speech log are put in place whole, however the program ended.
  bool finish() override {
    const bool speech = !speech_ || speech_->finish();
    if (!log_.started() || log_.finish()) return speech;
    std::fprintf(stderr, "quilm: cannot write the speaker log %s: %s\n", cp850::printable(log_path_).c_str(),
                 log_.why().c_str());
    return false;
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
    if (machine_us > kMaxSessionMs * 1000)
      throw ScriptError("the replay ran past its limit of a day of machine time");
  }

  // The script's next command, else the session's end: the machine comes here when it is due.
  std::int64_t next_pump_us(std::int64_t) const override {
    return next_ < commands_.size() ? commands_[next_].at_us : kMaxSessionMs * 1000 + 1;
  }

  void input_wanted(std::int64_t machine_us) override {
    if (next_ >= commands_.size() && machine_us >= end_us_ + kGraceUs) script_ended();
  }
  std::int64_t input_wanted_from_us() const override {
    return next_ >= commands_.size() ? end_us_ + kGraceUs : kForever;
  }

  bool open_display() override { return true; }
  void present(const Frame&) override {}
  bool wants_frames() const override { return frames_; }

  void tone(std::int64_t at_ns, unsigned hz) override {
    if (log_.started()) std::fprintf(log_.out(), "%lld %u\n", static_cast<long long>(at_ns / 1'000'000), hz);
  }

  void say(std::int64_t machine_us, const std::string& utf8, const char* lang, Said kind) override {
    if (speech_) speech_->say(machine_us, lang, utf8, kind);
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
      case Op::Frame:
        if (std::string why; !(c.op == Op::Shot ? write_shot(c.data, &why) : write_frame(c.data, &why)))
          throw ScriptError("script line " + std::to_string(c.line) + ": cannot write the " +
                            (c.op == Op::Shot ? "shot " : "frame ") + c.data + ": " + why);
        break;
    }
  }

  std::int64_t end_us_ = 0;  // when the script's last wait is over; set by parse()
  std::vector<Command> commands_;
  std::size_t next_ = 0;
  std::int64_t epoch_;
  bool frames_ = false;
  OwnFile log_;
  std::string log_path_;
  std::unique_ptr<SpeechLog> speech_;
};

// Reads the script, refusing what is not a plain file or is too long to be one (opened by
// folder.h's rules: in a folder that others may write, never through their links).
std::string read_script(const char* path) {
  folder::Fd opened;
  const folder::Open o = folder::open_path(path, opened);
  if (o != folder::Open::ok && errno == EINVAL)
    throw ScriptError(std::string("the script ") + path + " is not a file");
  if (o != folder::Open::ok)
    throw ScriptError(std::string("cannot read the script ") + path + ": " + folder::cause(errno));
  const int fd = opened.release();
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
  if (const char* f = std::getenv("QUILM_LAST_FRAME"); f && *f) {
    if (const std::string why = not_plain(f); !why.empty())
      throw ScriptError(std::string("cannot write the last frame ") + f + ": " + why);
    o.keep_frames = true;
  }
  return make_headless(o);
}

bool write_frame(const std::string& path, std::string* why) {
  const Frame& f = core().presenter.frame();
  if (f.height <= 0) {
    if (why) *why = "the display has shown no frame";
    return false;
  }
  std::vector<std::uint8_t> rgb(f.pixels.size() * 3);
  for (std::size_t i = 0; i < f.pixels.size(); ++i) {
    const std::uint32_t c = f.colour(i);
    rgb[i * 3] = static_cast<std::uint8_t>(c >> 16);
    rgb[i * 3 + 1] = static_cast<std::uint8_t>(c >> 8);
    rgb[i * 3 + 2] = static_cast<std::uint8_t>(c);
  }
  return write_png(path, rgb, f.width, f.height, why);
}

bool frame_shown() { return core().presenter.frame().height > 0; }

bool write_shot(const std::string& path, std::string* why) {
  std::vector<std::uint8_t> rgb;
  int w = 0, h = 0;
  screen_rgb(state(), rgb, w, h);
  return write_png(path, rgb, w, h, why);
}

void reset() {
  state() = Machine{};
  reset_graphics_state();
  state().text.cells.fill(' ');
  dos_srand(1);
}

}  // namespace machine
