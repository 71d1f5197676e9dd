// The window backend's pure pieces: key codes, scaling tables, the picture, the pointer, the pace
// clock, the speaker's wave and the recorder.
#include "platform/window_logic.h"

#include <algorithm>
#include <cmath>

#include "platform/cp850.h"
#include "platform/fonts.h"
#include "platform/graphics.h"

namespace window_logic {

// --- Keyboard --------------------------------------------------------------------------------

namespace {

// Scan codes of the cursor and function keys, in HostKey order from Up.
constexpr std::uint8_t kScan[] = {72, 80, 75, 77, 71, 79, 73, 81, 82, 83,  59,
                                  60, 61, 62, 63, 64, 65, 66, 67, 68, 133, 134};

// Valid only from HostKey::Up onwards: the subtraction makes Up index 0. kScan and the enum must
// keep the same order and length, or keys send each other's codes.
std::uint8_t scan_of(HostKey key) { return kScan[static_cast<int>(key) - static_cast<int>(HostKey::Up)]; }

}  // namespace

Codes key_codes(HostKey key, char letter, bool ctrl, bool alt) {
  switch (key) {
    case HostKey::Other:
      return {};
    case HostKey::Enter:
      return alt ? Codes{} : Codes{13};
    case HostKey::Backspace:
      return {8};
    case HostKey::Tab:
      return {9};
    case HostKey::Escape:
      return {27};
    case HostKey::Letter:
      // Ctrl+A..Ctrl+Z become 1..26, so Ctrl+C gives 'c' - 'a' + 1 = 3. Other letter presses
      // return nothing here, because text_codes supplies the typed character and it would
      // otherwise arrive twice.
      if (ctrl && !alt && letter >= 'a' && letter <= 'z')
        return {static_cast<std::uint8_t>(letter - 'a' + 1)};
      return {};
    default:
      // Extended keys are a pair, a zero and then the scan code: Up is 0, 72.
      return {0, scan_of(key)};
  }
}

Codes text_codes(std::string_view utf8, bool ctrl, bool alt) {
  Codes out;
  // The mirror of the Ctrl test in key_codes. Ctrl with Alt still passes, since AltGr characters
  // can be reported that way.
  if (ctrl && !alt) return out;
  std::size_t i = 0;
  while (i < utf8.size()) {
    // decode_utf8 moves i forward; nothing else in the loop does.
    const char32_t cp = cp850::decode_utf8(utf8, i);
    // Control characters are dropped because key_codes already produces Enter, Tab, Backspace and
    // Escape.
    if (cp < 0x20 || cp == 0x7F) continue;
    const int c = cp850::from_unicode(cp);
    if (c >= 0) out.push_back(static_cast<std::uint8_t>(c));
  }
  return out;
}

namespace {

// Length of the UTF-8 sequence a lead byte opens (1 for a malformed lead, consumed alone).
std::size_t utf8_length(unsigned char b) {
  // 0xC0 and 0xC1 could only open overlong forms, and 0xF5 upwards would pass U+10FFFF, so both
  // ranges fall through to length 1.
  if (b >= 0xC2 && b < 0xE0) return 2;
  if (b >= 0xE0 && b < 0xF0) return 3;
  if (b >= 0xF0 && b < 0xF5) return 4;
  return 1;
}

// The codes of a complete CSI or SS3 sequence: its parameters and its final byte.
Codes escape_codes(std::string_view params, char final) {
  auto ext = [](std::uint8_t scan) { return Codes{0, scan}; };
  switch (final) {
    case 'A':
      return ext(72);
    case 'B':
      return ext(80);
    case 'C':
      return ext(77);
    case 'D':
      return ext(75);
    case 'H':
      return ext(71);
    case 'F':
      return ext(79);
    case 'P':
      return ext(59);
    case 'Q':
      return ext(60);
    case 'R':
      return ext(61);
    case 'S':
      return ext(62);
    case '~':
      break;
    default:
      return {27};
  }
  int n = 0;
  for (const char c : params) {
    // Only the first parameter selects the key; what follows the semicolon is ignored, so "5;3"
    // still means 5, Page Up.
    if (c == ';') break;
    if (c < '0' || c > '9') return {27};
    n = n * 10 + (c - '0');
  }
  switch (n) {
    case 1:
    case 7:
      return ext(71);
    case 4:
    case 8:
      return ext(79);
    case 2:
      return ext(82);
    case 3:
      return ext(83);
    case 5:
      return ext(73);
    case 6:
      return ext(81);
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      // F1..F5 are numbered 11..15, so 15 gives 59 + 15 - 11 = 63. The numbering skips 16, hence a
      // separate range for F6..F10.
      return ext(static_cast<std::uint8_t>(59 + n - 11));
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return ext(static_cast<std::uint8_t>(64 + n - 17));
    case 23:
      return ext(133);
    case 24:
      return ext(134);
    default:
      return {27};
  }
}

}  // namespace

void TerminalDecoder::feed(std::string_view bytes, Codes& out, bool flush) {
  // Input may be cut anywhere between calls, so new bytes join whatever the last call left
  // undecided. A break below means "wait for more"; with flush set, an unfinished escape sequence
  // is settled as a single Escape instead.
  pending_.append(bytes);
  const std::string& s = pending_;
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b == 0x1B) {
      if (i + 1 >= s.size()) {
        // A final ESC may be the Escape key or the start of a sequence; only further bytes or a
        // flush can tell.
        if (!flush) break;
        out.push_back(27);
        ++i;
        continue;
      }
      if (s[i + 1] != '[' && s[i + 1] != 'O') {  // Alt+key or a lone Escape before a key
        // Only the ESC is consumed. The next byte goes round the loop as an ordinary key, so Alt+x
        // gives 27, 120.
        out.push_back(27);
        ++i;
        continue;
      }
      // The Linux console's F1..F5: ESC [ [ A..E.
      if (s[i + 1] == '[' && i + 2 < s.size() && s[i + 2] == '[') {
        if (i + 3 >= s.size()) {
          if (!flush) break;
          out.push_back(27);
          i = s.size();
          continue;
        }
        const char f = s[i + 3];
        if (f >= 'A' && f <= 'E') {
          out.push_back(0);
          out.push_back(static_cast<std::uint8_t>(59 + (f - 'A')));
        } else {
          out.push_back(27);
        }
        i += 4;
        continue;
      }
      // Parameters run up to the first byte in 0x40..0x7E, which is the final byte. For ESC O P
      // that is found at once and the parameters are empty.
      std::size_t j = i + 2;
      while (j < s.size() && !(s[j] >= 0x40 && s[j] <= 0x7E)) ++j;
      if (j >= s.size()) {
        if (!flush) break;
        out.push_back(27);
        i = s.size();
        continue;
      }
      const Codes c = escape_codes(std::string_view(s).substr(i + 2, j - i - 2), s[j]);
      out.insert(out.end(), c.begin(), c.end());
      i = j + 1;
      continue;
    }
    if (b == '\r' || b == '\n') {
      out.push_back(13);
      ++i;
    } else if (b == 0x7F || b == 0x08) {
      out.push_back(8);
      ++i;
    } else if (b < 0x80) {
      out.push_back(b);
      ++i;
    } else {
      const std::size_t len = utf8_length(b);
      // A character split between two reads stays pending until its remaining bytes arrive.
      if (i + len > s.size() && !flush) break;
      const char32_t cp = cp850::decode_utf8(s, i);
      const int c = cp == 0xFFFFFFFF ? -1 : cp850::from_unicode(cp);
      // ASCII was handled above, so a result below 0x80, including the -1 for a failed decode or
      // an unmapped character, yields no key.
      if (c >= 0x80) out.push_back(static_cast<std::uint8_t>(c));
    }
  }
  // Must come after the loop, because s refers to pending_ itself.
  pending_.erase(0, i);
}

// --- Picture ---------------------------------------------------------------------------------

Layout make_layout(int win_w, int win_h, int src_w, int src_h) {
  Layout l;
  l.win_w = win_w;
  l.win_h = win_h;
  l.src_w = src_w;
  l.src_h = src_h;
  // Prefers the largest whole multiple of 640x480 that fits: a 1920x1080 window gives min(3, 2) =
  // 2, a 1280x960 picture with its corner at 320, 60. Smaller windows get the largest 4:3 area
  // instead.
  const int k = std::min(win_w / 640, win_h / 480);
  if (k >= 1) {
    l.w = 640 * k;
    l.h = 480 * k;
  } else if (win_w * 3 <= win_h * 4) {
    l.w = win_w;
    l.h = win_w * 3 / 4;
  } else {
    l.h = win_h;
    l.w = win_h * 4 / 3;
  }
  // An empty picture leaves the maps empty and avoids a division by zero in fill.
  if (l.w <= 0 || l.h <= 0 || src_w <= 0 || src_h <= 0) {
    l.w = l.h = 0;
    return l;
  }
  l.x = (win_w - l.w) / 2;
  l.y = (win_h - l.h) / 2;
  // Each window pixel shows the picture pixel under its centre.
  auto fill = [](int n, int src, std::vector<int>& map, std::vector<int>& start) {
    map.resize(n);
    // One entry more than there are picture pixels, so pixel s always covers window pixels
    // start[s] up to, but not including, start[s + 1].
    start.assign(src + 1, n);
    // Runs downwards so that the last write to start is the first window pixel showing that
    // picture pixel.
    for (int i = n - 1; i >= 0; --i) {
      map[i] = static_cast<int>((2LL * i + 1) * src / (2LL * n));
      start[map[i]] = i;
    }
    // When shrinking, some picture pixels are never shown; they take the next one's start and so
    // cover an empty range. Four pixels shown in two give map {1, 3} and start {0, 0, 1, 1, 2}.
    for (int s = src - 1; s >= 0; --s) start[s] = std::min(start[s], start[s + 1]);
  };
  fill(l.w, src_w, l.col, l.col_start);
  fill(l.h, src_h, l.row, l.row_start);
  return l;
}

Point window_to_picture(const Layout& l, int wx, int wy) {
  if (l.w <= 0 || l.h <= 0) return {0, 0};
  // The same centre rule as in make_layout, so the pointer hits the pixel drawn beneath it.
  // Positions in the border clamp to the nearest edge.
  auto map = [](int v, int n, int src) {
    const long long i = std::clamp<long long>(v, 0, n - 1);
    return static_cast<int>((2 * i + 1) * src / (2LL * n));
  };
  return {map(wx - l.x, l.w, l.src_w), map(wy - l.y, l.h, l.src_h)};
}

Point window_to_mouse(const Layout& l, const machine::Mouse& m, int wx, int wy) {
  const Point p = window_to_picture(l, wx, wy);
  // The limits are sorted first because std::clamp requires low <= high.
  return {std::clamp(p.x, std::min(m.min_x, m.max_x), std::max(m.min_x, m.max_x)),
          std::clamp(p.y, std::min(m.min_y, m.max_y), std::max(m.min_y, m.max_y))};
}

std::array<Rgb, 16> palette_colours(const machine::Video& video) {
  std::array<Rgb, 16> out{};
  for (int i = 0; i < 16; ++i) {
    // Colours take two steps: the palette register picks a DAC entry, whose six-bit components are
    // then widened to eight.
    const auto* c = video.dac[kPaletteRegister[i] & 63];
    out[i] = {dac_to_8bit(c[0] & 63), dac_to_8bit(c[1] & 63), dac_to_8bit(c[2] & 63)};
  }
  return out;
}

void render_text(const machine::TextScreen& text, std::vector<std::uint8_t>& out) {
  out.assign(static_cast<std::size_t>(machine::kWidth) * kTextPictureHeight, 0);
  for (int r = 0; r < machine::kTextRows; ++r) {
    for (int c = 0; c < machine::kTextCols; ++c) {
      const auto& glyph = fonts::bitmap8(text.cells[r * machine::kTextCols + c]);
      for (int gy = 0; gy < 8; ++gy) {
        for (int gx = 0; gx < 8; ++gx) {
          if (!(glyph[gy] & (0x80 >> gx))) continue;
          const std::size_t x = c * 8 + gx, y = r * 16 + gy * 2;
          out[y * machine::kWidth + x] = 1;
          out[(y + 1) * machine::kWidth + x] = 1;
        }
      }
    }
  }
}

namespace {
// B black outline, W white body.
constexpr const char* kArrow[kArrowH] = {
    "B           ", "BB          ", "BWB         ", "BWWB        ", "BWWWB       ",
    "BWWWWB      ", "BWWWWWB     ", "BWWWWWWB    ", "BWWWWWWWB   ", "BWWWWWWWWB  ",
    "BWWWWWWWWWB ", "BWWWWWWBBBBB", "BWWWBWWB    ", "BWWBBWWB    ", "BWB  BWWB   ",
    "BB   BWWB   ", "B     BWWB  ", "      BWWB  ", "       BB   ",
};
}  // namespace

ArrowDot arrow_dot(int x, int y) {
  if (x < 0 || y < 0 || x >= kArrowW || y >= kArrowH) return ArrowDot::Clear;
  switch (kArrow[y][x]) {
    case 'B':
      return ArrowDot::Black;
    case 'W':
      return ArrowDot::White;
    default:
      return ArrowDot::Clear;
  }
}

// --- Time ------------------------------------------------------------------------------------

void PaceClock::advance(std::int64_t us, std::int64_t now_ns) {
  due_ += us * 1000;
  // A short lag is kept, so later steps can catch up. Beyond kMaxLagNs the debt is forgotten, or a
  // long stall would be followed by a rush.
  if (now_ns - due_ > kMaxLagNs) due_ = now_ns;
}

// --- Sound -----------------------------------------------------------------------------------

ToneSynth::ToneSynth(int rate) : rate_(rate), ramp_step_(1.0 / (kRampSeconds * rate)) {}

void ToneSynth::set_hz(unsigned hz) {
  // Tones beyond hearing (or beyond what the stream can carry) are silence.
  if (hz == 0 || hz > 20000 || 2.0 * hz >= rate_) {
    // Phase and step stay as they are, so render can fade the old tone out.
    target_ = 0;
    return;
  }
  // The phase restarts only from full silence; changing pitch mid-tone continues the wave without
  // a jump.
  if (gain_ == 0) phase_ = 0;
  step_ = static_cast<double>(hz) / rate_;
  target_ = 1;
}

namespace {
// The correction that takes the step out of a square wave's edge (polyBLEP).
double blep(double t, double dt) {
  // t is the distance past the edge in periods and dt the period's share per sample. Just after a
  // rising edge the result is near -1, just before it near +1, pulling both sides towards zero; it
  // fades to nothing one sample away.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1;
  }
  if (t > 1 - dt) {
    t = (t - 1) / dt;
    return t * t + t + t + 1;
  }
  return 0;
}
}  // namespace

void ToneSynth::render(float* out, int n) {
  for (int i = 0; i < n; ++i) {
    // The gain moves in small steps to avoid clicks. min and max land exactly on the target, which
    // the comparisons with 0 rely on.
    if (gain_ < target_)
      gain_ = std::min(target_, gain_ + ramp_step_);
    else if (gain_ > target_)
      gain_ = std::max(target_, gain_ - ramp_step_);
    if (gain_ == 0) {
      out[i] = 0;
      continue;
    }
    double v = phase_ < 0.5 ? 1.0 : -1.0;
    v += blep(phase_, step_);
    // The falling edge lies half a period on, so its correction is subtracted.
    double half = phase_ + 0.5;
    if (half >= 1) half -= 1;
    v -= blep(half, step_);
    out[i] = static_cast<float>(v * kAmplitude * gain_);
    phase_ += step_;
    if (phase_ >= 1) phase_ -= 1;
  }
}

void AudioClock::observe(std::int64_t now_ns, std::int64_t rendered) {
  // Estimates the time that corresponds to sample 0. Subtracting the latency places an event
  // stamped now that far ahead of what is already rendered: 10 ms at 48000 Hz is 480 samples.
  const double estimate = static_cast<double>(now_ns - latency_) - rendered * 1e9 / rate_;
  // Callbacks come with jitter: follow the estimate slowly, but jump after a stall.
  if (!anchored_ || std::abs(estimate - anchor_ns_) > 30e6) {
    anchor_ns_ = estimate;
    anchored_ = true;
  } else {
    // Each call closes 1/64 of the gap, so a 6.4 ms error moves the anchor by 0.1 ms.
    anchor_ns_ += (estimate - anchor_ns_) / 64;
  }
}

std::int64_t AudioClock::sample_for(std::int64_t time_ns) const {
  return static_cast<std::int64_t>(std::floor((time_ns - anchor_ns_) * rate_ / 1e9));
}

void render_changes(ToneSynth& synth, const AudioClock& clock, std::vector<ToneChange>& changes,
                    std::int64_t first, float* out, int n) {
  int pos = 0;
  std::size_t used = 0;
  for (; used < changes.size(); ++used) {
    const std::int64_t s = clock.sample_for(changes[used].time_ns);
    // Changes must be in time order: the first one beyond this buffer ends the loop and waits for
    // a later call.
    if (s >= first + n) break;
    // A late change applies at the current position, never earlier. With first = 1000, sample 1100
    // maps to 100 and sample 900 to 0.
    const int at = static_cast<int>(std::clamp<std::int64_t>(s - first, pos, n));
    synth.render(out + pos, at - pos);
    pos = at;
    synth.set_hz(changes[used].hz);
  }
  synth.render(out + pos, n - pos);
  changes.erase(changes.begin(), changes.begin() + static_cast<std::ptrdiff_t>(used));
}

// --- Recording -------------------------------------------------------------------------------

void Recorder::wait_until(std::int64_t machine_us) {
  const std::int64_t ms = (machine_us - written_us_) / 1000;
  if (ms <= 0) return;
  out_ << "wait " << ms << '\n';
  // Advances only by the milliseconds written, so the remainder carries over: 2500 us writes "wait
  // 2" and leaves 500 us for the next wait.
  written_us_ += ms * 1000;
}

void Recorder::move(std::int64_t machine_us, int x, int y) {
  // A repeated position writes nothing, not even a wait; the elapsed time goes into the next
  // recorded event.
  if (x == x_ && y == y_) return;
  wait_until(machine_us);
  x_ = x;
  y_ = y;
  out_ << "move " << x << ' ' << y << '\n' << std::flush;
}

void Recorder::buttons(std::int64_t machine_us, std::uint16_t before, std::uint16_t after) {
  if (before == after) return;
  wait_until(machine_us);
  // The XOR picks out the buttons that changed, and the new state says which way. Both may change
  // in one call.
  if ((before ^ after) & 1) out_ << ((after & 1) ? "down" : "up") << '\n';
  if ((before ^ after) & 2) out_ << ((after & 2) ? "down right" : "up right") << '\n';
  out_ << std::flush;
}

void Recorder::keys(std::int64_t machine_us, const Codes& codes) {
  if (codes.empty()) return;
  wait_until(machine_us);
  out_ << "key";
  for (const auto c : codes) out_ << ' ' << static_cast<int>(c);
  out_ << '\n' << std::flush;
}

// --- Keyboard set-up -------------------------------------------------------------------------

namespace {

std::string locale_key(std::string_view name) {
  std::string out;
  // Ignoring dashes and ASCII case lets "en_US.UTF-8" match "en_US.utf8".
  for (const char c : name)
    if (c != '-') out.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
  return out;
}

}  // namespace

bool locale_uses_utf8_compose(std::string_view compose_dir, std::string_view locale) {
  if (locale.empty()) return false;
  const std::string wanted = locale_key(locale);
  while (!compose_dir.empty()) {
    const std::size_t end = std::min(compose_dir.find('\n'), compose_dir.size());
    std::string_view line = compose_dir.substr(0, end);
    // Drops the line and its newline; the min covers a last line without one.
    compose_dir.remove_prefix(std::min(end + 1, compose_dir.size()));
    if (line.empty() || line[0] == '#') continue;
    const std::size_t gap = line.find_first_of(" \t");
    if (gap == std::string_view::npos) continue;
    std::string_view file = line.substr(0, gap);
    if (file.back() == ':') file.remove_suffix(1);
    std::string_view name = line.substr(gap);
    name.remove_prefix(std::min(name.find_first_not_of(" \t"), name.size()));
    // Stopping at '\r' as well lets files with CRLF line ends match.
    name = name.substr(0, name.find_first_of(" \t\r"));
    // The first line naming the locale decides; later ones are not consulted.
    if (locale_key(name) == wanted) return file == "en_US.UTF-8/Compose";
  }
  return false;
}

}  // namespace window_logic
