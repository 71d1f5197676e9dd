// The hosts' pure pieces: key codes from the window and the terminal, the picture's colours,
// text screen and arrow, the scaling to a window of any size, the speaker's wave and the recorder.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/core.h"
#include "platform/core/keys.h"
#include "platform/core/picture.h"
#include "platform/dos/fonts.h"
#include "platform/hosts/headless/headless.h"
#include "platform/hosts/sdl/voice.h"

namespace {

using namespace machine;

TEST(WindowKeys, HostKeysGiveTheCodesOfTheBios) {
  struct Case {
    HostKey key;
    char letter;
    bool ctrl, alt;
    Codes want;
  };
  const Case cases[] = {
      {HostKey::Enter, 0, false, false, {13}},
      {HostKey::Enter, 0, false, true, {}},  // Alt+Enter: full screen
      {HostKey::Backspace, 0, false, false, {8}},
      {HostKey::Tab, 0, false, false, {9}},
      {HostKey::ShiftTab, 0, false, false, {0, 15}},
      {HostKey::Escape, 0, true, false, {27}},
      {HostKey::Up, 0, false, false, {0, 72}},
      {HostKey::Down, 0, false, false, {0, 80}},
      {HostKey::Left, 0, false, false, {0, 75}},
      {HostKey::Right, 0, false, false, {0, 77}},
      {HostKey::Home, 0, false, false, {0, 71}},
      {HostKey::End, 0, false, false, {0, 79}},
      {HostKey::PageUp, 0, false, false, {0, 73}},
      {HostKey::PageDown, 0, false, false, {0, 81}},
      {HostKey::Insert, 0, false, false, {0, 82}},
      {HostKey::Delete, 0, false, false, {0, 83}},
      {HostKey::F1, 0, false, false, {0, 59}},
      {HostKey::F10, 0, false, false, {0, 68}},
      {HostKey::F11, 0, false, false, {0, 133}},
      {HostKey::F12, 0, false, false, {0, 134}},
      {HostKey::Letter, 'a', true, false, {1}},
      {HostKey::Letter, 'z', true, false, {26}},
      {HostKey::Letter, 'a', false, false, {}},  // typed as text
      {HostKey::Letter, 'q', true, true, {}},
      {HostKey::Letter, 's', false, true, {0, 31}},  // Alt+S: the sound on or off
      {HostKey::Letter, 'x', false, true, {}},
      {HostKey::Other, 0, false, false, {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(key_codes(c.key, c.letter, c.ctrl, c.alt), c.want)
        << static_cast<int>(c.key) << " " << c.letter;
}

TEST(WindowKeys, TypedTextBecomesCodePage850) {
  EXPECT_EQ(text_codes("ñÑçÇ"), (Codes{164, 165, 135, 128}));
  EXPECT_EQ(text_codes("àéèíïóòúü·"), (Codes{133, 130, 138, 161, 139, 162, 149, 163, 129, 250}));
  EXPECT_EQ(text_codes("a€b\t"), (Codes{'a', 'b'}));   // no code page 850 form, control: dropped
  EXPECT_EQ(text_codes("a", true, false), Codes{});    // Ctrl+A is code 1 from the key
  EXPECT_EQ(text_codes("@", true, true), Codes{'@'});  // AltGr may come as Ctrl+Alt
}

TEST(WindowKeys, TerminalBytesAndEscapeSequences) {
  struct Case {
    std::string bytes;
    Codes want;
  };
  const Case cases[] = {
      {"\x1b[A\x1b[B\x1b[C\x1b[D", {0, 72, 0, 80, 0, 77, 0, 75}},
      {"\x1bOH\x1b[F\x1b[1~\x1b[4~", {0, 71, 0, 79, 0, 71, 0, 79}},
      {"\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {0, 82, 0, 83, 0, 73, 0, 81}},
      {"\x1bOP\x1bOS\x1b[15~\x1b[21~\x1b[23~\x1b[24~", {0, 59, 0, 62, 0, 63, 0, 68, 0, 133, 0, 134}},
      {"\x1b[[A\x1b[1;5A", {0, 59, 0, 72}},
      {"\x1b[Y\x1bx\x1b[Z", {27, 27, 'x', 0, 15}},
      {"\r\n\x7f\x08\t\x01", {13, 13, 8, 8, 9, 1}},
      {"\xc3\xb1\xc3\x87\xe2\x82\xac!", {164, 128, '!'}},
      {"\x1b", {27}},
  };
  for (const auto& c : cases) {
    TerminalDecoder d;
    Codes out;
    d.feed(c.bytes, out, true);
    EXPECT_EQ(out, c.want) << c.bytes;
  }
}

// Every key the game reads, as the common terminals send it: xterm (its cursor keys in normal
// and application mode, and with modifiers), rxvt (urxvt), the VT220 and the Linux console. Each
// is decoded whole, one byte a read, and followed by a letter that stays a letter.
TEST(WindowKeys, EveryKeyOfTheCommonTerminals) {
  const Codes up{0, 72}, down{0, 80}, right{0, 77}, left{0, 75}, home{0, 71}, end{0, 79}, pgup{0, 73},
      pgdn{0, 81}, ins{0, 82}, del{0, 83};
  const auto f = [](int n) { return Codes{0, static_cast<std::uint8_t>(n <= 10 ? 58 + n : 122 + n)}; };
  struct Case {
    const char* terminal;
    const char* key;
    std::string bytes;
    Codes want;
  };
  std::vector<Case> cases = {
      {"all", "Enter", "\r", {13}},
      {"all", "Enter (LF)", "\n", {13}},
      {"all", "Tab", "\t", {9}},
      {"all", "Backspace (DEL)", "\x7f", {8}},
      {"all", "Backspace (BS)", "\x08", {8}},
      {"all", "Ctrl+A", "\x01", {1}},
      {"all", "Ç", "\xc3\x87", {128}},
      {"all", "ñ", "\xc3\xb1", {164}},
      {"all", "·", "\xc2\xb7", {250}},
  };
  const char* const arrows = "ABCD";
  const Codes by_arrow[] = {up, down, right, left};
  for (int k = 0; k < 4; ++k) {
    const std::string a(1, arrows[k]), small(1, static_cast<char>(arrows[k] + 32));
    for (const char* t : {"xterm", "rxvt", "VT220", "Linux console"})
      cases.push_back({t, "arrow", "\x1b[" + a, by_arrow[k]});
    for (const char* t : {"xterm (application)", "rxvt (application)", "VT220 (application)"})
      cases.push_back({t, "arrow", "\x1bO" + a, by_arrow[k]});
    cases.push_back({"xterm", "Shift+arrow", "\x1b[1;2" + a, by_arrow[k]});
    cases.push_back({"xterm", "Ctrl+arrow", "\x1b[1;5" + a, by_arrow[k]});
    cases.push_back({"rxvt", "Shift+arrow", "\x1b[" + small, by_arrow[k]});
    cases.push_back({"rxvt", "Ctrl+arrow", "\x1bO" + small, by_arrow[k]});
  }
  const std::vector<Case> named = {
      {"xterm", "Home", "\x1b[H", home},
      {"xterm", "End", "\x1b[F", end},
      {"xterm (application)", "Home", "\x1bOH", home},
      {"xterm (application)", "End", "\x1bOF", end},
      {"xterm", "Ctrl+Home", "\x1b[1;5H", home},
      {"rxvt", "Home", "\x1b[7~", home},
      {"rxvt", "End", "\x1b[8~", end},
      {"rxvt", "Shift+Home", "\x1b[7$", home},
      {"rxvt", "Ctrl+End", "\x1b[8^", end},
      {"rxvt", "Ctrl+Shift+Delete", "\x1b[3@", del},
      {"VT220", "Find", "\x1b[1~", home},
      {"VT220", "Select", "\x1b[4~", end},
      {"Linux console", "Home", "\x1b[1~", home},
      {"Linux console", "End", "\x1b[4~", end},
      {"xterm", "Insert", "\x1b[2~", ins},
      {"xterm", "Delete", "\x1b[3~", del},
      {"xterm", "Page Up", "\x1b[5~", pgup},
      {"xterm", "Page Down", "\x1b[6~", pgdn},
      {"xterm", "Ctrl+Page Up", "\x1b[5;5~", pgup},
      {"rxvt", "Shift+Page Down", "\x1b[6$", pgdn},
      {"VT220", "Remove", "\x1b[3~", del},
      {"VT220", "Prev Screen", "\x1b[5~", pgup},
      {"VT220", "Next Screen", "\x1b[6~", pgdn},
      {"xterm", "F1", "\x1bOP", f(1)},
      {"xterm", "F2", "\x1bOQ", f(2)},
      {"xterm", "F3", "\x1bOR", f(3)},
      {"xterm", "F4", "\x1bOS", f(4)},
      {"xterm", "Shift+F1", "\x1b[1;2P", f(1)},
      {"xterm", "Ctrl+F4", "\x1b[1;5S", f(4)},
      {"xterm", "F5", "\x1b[15~", f(5)},
      {"xterm", "Ctrl+F5", "\x1b[15;5~", f(5)},
      {"VT220", "PF1", "\x1bOP", f(1)},
      {"VT220", "PF4", "\x1bOS", f(4)},
      {"rxvt", "F1", "\x1b[11~", f(1)},
      {"rxvt", "F2", "\x1b[12~", f(2)},
      {"rxvt", "F3", "\x1b[13~", f(3)},
      {"rxvt", "F4", "\x1b[14~", f(4)},
      {"rxvt", "F5", "\x1b[15~", f(5)},
      {"rxvt", "Ctrl+F2", "\x1b[12^", f(2)},
      {"rxvt", "Shift+F5", "\x1b[15$", f(5)},
      {"Linux console", "F1", "\x1b[[A", f(1)},
      {"Linux console", "F2", "\x1b[[B", f(2)},
      {"Linux console", "F3", "\x1b[[C", f(3)},
      {"Linux console", "F4", "\x1b[[D", f(4)},
      {"Linux console", "F5", "\x1b[[E", f(5)},
      {"all", "F6", "\x1b[17~", f(6)},
      {"all", "F7", "\x1b[18~", f(7)},
      {"all", "F8", "\x1b[19~", f(8)},
      {"all", "F9", "\x1b[20~", f(9)},
      {"all", "F10", "\x1b[21~", f(10)},
      {"all", "F11", "\x1b[23~", f(11)},
      {"all", "F12", "\x1b[24~", f(12)},
      {"VT220", "F13 (no PC key: Escape)", "\x1b[25~", {27}},
      {"VT220", "Help (no PC key: Escape)", "\x1b[28~", {27}},
      {"all", "Escape", "\x1b", {27}},
  };
  cases.insert(cases.end(), named.begin(), named.end());
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.terminal) + " " + c.key);
    TerminalDecoder whole;
    Codes out;
    whole.feed(c.bytes + "x", out, true);
    Codes want = c.want;
    want.push_back('x');
    EXPECT_EQ(out, want);
    // One byte a read, the last read flushed: the same codes.
    TerminalDecoder bytes;
    out.clear();
    for (std::size_t i = 0; i < c.bytes.size(); ++i) bytes.feed(c.bytes.substr(i, 1), out, false);
    bytes.feed("", out, true);
    EXPECT_EQ(out, c.want);
    EXPECT_FALSE(bytes.pending());
  }
}

TEST(WindowKeys, TerminalSequencesSplitAcrossReadsWait) {
  TerminalDecoder d;
  Codes out;
  d.feed("a\x1b", out, false);
  EXPECT_EQ(out, Codes{'a'});
  EXPECT_TRUE(d.pending());
  d.feed("[", out, false);
  d.feed("A\xc3", out, false);
  EXPECT_EQ(out, (Codes{'a', 0, 72}));
  d.feed("\xb1", out, false);
  EXPECT_EQ(out, (Codes{'a', 0, 72, 164}));
  EXPECT_FALSE(d.pending());
}

// Each picture pixel gets a solid block of window pixels, the blocks cover the area in order,
// and the start tables agree with the maps.
TEST(WindowScale, FourThirdsAsLargeAsTheWindowAllows) {
  struct Case {
    int win_w, win_h, src_h;
    int x, y, w, h;
  };
  const Case cases[] = {
      {1280, 960, 480, 0, 0, 1280, 960},
      {1366, 768, 480, 171, 0, 1024, 768},
      {1920, 1080, 480, 240, 0, 1440, 1080},
      {1600, 1200, 350, 0, 0, 1600, 1200},
      {400, 400, 480, 0, 50, 400, 300},
      {600, 300, 400, 100, 0, 400, 300},
      {0, 0, 480, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.win_w) + "x" + std::to_string(c.win_h) + " of " + std::to_string(c.src_h));
    const Scaler s(c.win_w, c.win_h, 640, c.src_h);
    EXPECT_EQ(s.x, c.x);
    EXPECT_EQ(s.y, c.y);
    EXPECT_EQ(s.w, c.w);
    EXPECT_EQ(s.h, c.h);
  }
}

// A frame of vertical stripes, each one picture pixel wide, in two colours.
Frame stripes(int height) {
  Frame f;
  f.height = height;
  f.pixels.resize(640u * height);
  f.colours[1] = 0xFFFFFF;
  for (std::size_t i = 0; i < f.pixels.size(); ++i) f.pixels[i] = (i % 640) % 2 ? 1 : 0;
  f.changed.assign(height, 1);
  return f;
}

TEST(WindowScale, WholeScalesAreExactAndOnlyTheLastStepIsSmooth) {
  const Frame f = stripes(480);
  {  // twice: every picture pixel is a sharp 2 x 2 block
    const Scaler s(1280, 960, 640, 480);
    std::vector<std::uint32_t> win(1280u * 960);
    s.scale(f, win.data(), 1280, true);
    for (int x = 0; x < 1280; ++x) ASSERT_EQ(win[500u * 1280 + x], f.colour(x / 2)) << x;
  }
  // 1500 x 1125 is 2.34 times: scaled twice sharply, then smoothly. Only the window columns near
  // the edge of two doubled pixels blend (at most two an edge); the middle of each picture pixel
  // shows its own colour.
  const Scaler s(1500, 1125, 640, 480);
  std::vector<std::uint32_t> win(1500u * 1125);
  s.scale(f, win.data(), 1500, true);
  const std::uint32_t* row = &win[600u * 1500 + s.x];
  int blended = 0;
  for (int x = 0; x < s.w; ++x) blended += row[x] != 0 && row[x] != 0xFFFFFF;
  EXPECT_LE(blended, 2 * 639);
  for (int p = 0; p < 640; ++p) ASSERT_EQ(row[(2 * p + 1) * 1500 / 1280], f.colour(p)) << p;
}

TEST(WindowScale, OnlyChangedRowsAreScaledAgain) {
  Frame f = stripes(480);
  const Scaler s(1280, 960, 640, 480);
  std::vector<std::uint32_t> win(1280u * 960);
  s.scale(f, win.data(), 1280, true);
  f.changed.assign(480, 0);
  f.changed[100] = 1;
  f.all_changed = false;
  std::fill(win.begin(), win.end(), 0x123456u);
  const auto areas = s.scale(f, win.data(), 1280, false);
  ASSERT_EQ(areas.size(), 1u);
  EXPECT_EQ(areas[0], (Scaler::Rect{0, 200, 1280, 2}));
  EXPECT_EQ(win[199u * 1280], 0x123456u);
  EXPECT_EQ(win[200u * 1280 + 2], 0xFFFFFFu);
  // Told the columns, only those: two rows of picture columns 300..309, 20 window columns each.
  f.columns.assign(480, {0, 0});
  f.changed[101] = 1;
  f.columns[100] = {300, 310};
  f.columns[101] = {305, 310};
  std::fill(win.begin(), win.end(), 0x123456u);
  EXPECT_EQ(s.scale(f, win.data(), 1280, false),
            (std::vector<Scaler::Rect>{{600, 200, 20, 2}, {610, 202, 10, 2}}));
  EXPECT_EQ(win[200u * 1280 + 599], 0x123456u);
  EXPECT_EQ(win[200u * 1280 + 602], 0xFFFFFFu);  // picture column 301
  EXPECT_EQ(win[200u * 1280 + 620], 0x123456u);
}

TEST(WindowScale, WindowPositionsToPicturePixels) {
  const Scaler s(1366, 768, 640, 480);
  EXPECT_EQ(s.to_picture(0, 0), (std::pair<int, int>{0, 0}));  // in the bar: the nearest edge
  EXPECT_EQ(s.to_picture(1365, 767), (std::pair<int, int>{639, 479}));
  EXPECT_EQ(s.to_picture(171 + 512, 384), (std::pair<int, int>{320, 240}));
  const Scaler med(1280, 960, 640, 350);
  EXPECT_EQ(med.to_picture(0, 959).second, 349);
  EXPECT_EQ(med.to_picture(0, 480).second, 175);
}

TEST(WindowPicture, PaletteIndicesShowTheirColourRegisters) {
  Video v;
  v.dac[0][0] = 63;
  v.dac[20][1] = 32;  // index 6 shows register 20
  v.dac[56][2] = 1;   // index 8 shows register 56
  v.dac[63][0] = v.dac[63][1] = v.dac[63][2] = 63;
  const auto c = palette_colours(v);
  EXPECT_EQ(c[0], (Rgb{255, 0, 0}));
  EXPECT_EQ(c[6], (Rgb{0, 130, 0}));
  EXPECT_EQ(c[8], (Rgb{0, 0, 4}));
  EXPECT_EQ(c[15], (Rgb{255, 255, 255}));
  EXPECT_EQ(c[1], (Rgb{0, 0, 0}));
}

TEST(WindowPicture, TextScreenDoublesEachGlyphRow) {
  TextScreen t;
  t.cells[1 * 80 + 2] = 'A';
  std::vector<std::uint8_t> dots;
  render_text(t, dots);
  ASSERT_EQ(dots.size(), 640u * 400u);
  const auto& g = fonts::bitmap8('A');
  int lit = 0;
  for (int y = 0; y < 400; ++y) {
    for (int x = 0; x < 640; ++x) {
      const bool in_cell = x >= 16 && x < 24 && y >= 16 && y < 32;
      const bool want = in_cell && (g[(y - 16) / 2] & (0x80 >> (x - 16)));
      ASSERT_EQ(dots[y * 640 + x] != 0, want) << x << "," << y;
      lit += want;
    }
  }
  EXPECT_GT(lit, 0);
}

TEST(WindowPicture, ArrowHasItsTipAtTheHotspot) {
  EXPECT_EQ(arrow_dot(0, 0), ArrowDot::Black);
  EXPECT_EQ(arrow_dot(1, 2), ArrowDot::White);
  EXPECT_EQ(arrow_dot(kArrowW - 1, 0), ArrowDot::Clear);
  EXPECT_EQ(arrow_dot(-1, 0), ArrowDot::Clear);
  EXPECT_EQ(arrow_dot(0, kArrowH), ArrowDot::Clear);
}

int sign_changes(const std::vector<float>& v, std::size_t from, std::size_t to) {
  int n = 0;
  for (std::size_t i = from + 1; i < to; ++i) n += (v[i - 1] < 0) != (v[i] < 0);
  return n;
}

TEST(WindowSound, SquareWaveRampsAndKeepsItsPhase) {
  ToneSynth s(48000);
  std::vector<float> out(4800);
  s.render(out.data(), 100);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(out[i], 0.0f);
  s.set_hz(1000);
  s.render(out.data(), 4800);
  EXPECT_LT(std::abs(out[0]), 0.01f);               // starts with a ramp, not a click
  EXPECT_NEAR(sign_changes(out, 0, 4800), 200, 2);  // 100 cycles in 0.1 s
  float peak = 0;
  for (const float v : out) peak = std::max(peak, std::abs(v));
  EXPECT_LE(peak, ToneSynth::kAmplitude * 1.3f);  // modest, band-limited edges overshoot a little

  // The same frequency set again mid-cycle goes on as if untouched.
  ToneSynth a(48000), b(48000);
  a.set_hz(700);
  b.set_hz(700);
  std::vector<float> wa(1000), wb(1000);
  a.render(wa.data(), 1000);
  b.render(wb.data(), 517);
  b.set_hz(700);
  b.render(wb.data() + 517, 483);
  EXPECT_EQ(wa, wb);

  s.set_hz(0);
  s.render(out.data(), 4800);
  EXPECT_NE(out[0], 0.0f);  // ramps down
  for (int i = 200; i < 4800; ++i) ASSERT_EQ(out[i], 0.0f);
  EXPECT_TRUE(s.silent());
}

// The wave read back from its samples: its pitch, half of each cycle high and half low, the
// level kAmplitude between the edges (the two samples at an edge are smoothed), and the ramps,
// which scale that level by a straight line over kRampSeconds at a start and a stop.
TEST(WindowSound, TheWaveFromItsSamples) {
  struct Case {
    int rate;
    unsigned hz;
  };
  for (const Case c : {Case{48000, 51}, Case{48000, 261}, Case{48000, 440}, Case{48000, 1000},
                       Case{44100, 523}, Case{44100, 3136}}) {
    SCOPED_TRACE(std::to_string(c.rate) + " samples a second, " + std::to_string(c.hz) + " Hz");
    const std::size_t second = static_cast<std::size_t>(c.rate);
    std::vector<float> wave(second + second / 10);  // a second of the tone, then its stop
    ToneSynth s(c.rate);
    s.set_hz(c.hz);
    s.render(wave.data(), c.rate);
    s.set_hz(0);
    s.render(wave.data() + second, c.rate / 10);
    EXPECT_TRUE(s.silent());

    // Between the edges: the level times the ramps' gain. The first sample of a tone is its
    // first rising edge.
    const double ramp = ToneSynth::kRampSeconds * c.rate;  // samples
    const auto gain = [&](std::size_t i) {
      return i < second ? std::min(1.0, (i + 1) / ramp) : std::max(0.0, 1 - (i - second + 1) / ramp);
    };
    const auto negative = [&wave](std::size_t i) { return wave[i] < 0; };
    int flat = 0, off_level = 0;
    for (std::size_t i = 1; i + 1 < wave.size(); ++i) {
      if (negative(i - 1) != negative(i) || negative(i) != negative(i + 1)) continue;
      ++flat;
      off_level += std::abs(std::abs(wave[i]) - ToneSynth::kAmplitude * gain(i)) > 1e-6;
    }
    EXPECT_GT(flat, c.rate / 2);
    EXPECT_EQ(off_level, 0) << "samples off the level or the ramps";
    EXPECT_GT(wave[1], 0.0f) << "a tone starts with its high half";
    for (std::size_t i = second + static_cast<std::size_t>(ramp) + 1; i < wave.size(); ++i)
      ASSERT_EQ(wave[i], 0.0f) << "silent once ramped down";

    // The rising edges: their spacing gives the pitch; between two, half the samples are high.
    std::vector<std::size_t> rises;
    for (std::size_t i = 1; i < second; ++i)
      if (negative(i - 1) && !negative(i)) rises.push_back(i);
    ASSERT_GE(rises.size(), c.hz - 1);
    const double period = static_cast<double>(c.rate) / c.hz;
    EXPECT_NEAR(static_cast<double>(rises.back() - rises.front()) / (rises.size() - 1), period,
                period * 1e-3);
    int uneven = 0, lopsided = 0;
    for (std::size_t k = 0; k + 1 < rises.size(); ++k) {
      int high = 0;
      for (std::size_t i = rises[k]; i < rises[k + 1]; ++i) high += !negative(i);
      const auto len = static_cast<double>(rises[k + 1] - rises[k]);
      uneven += std::abs(len - period) > 1;
      lopsided += std::abs(high - len / 2) > 1.5;
    }
    EXPECT_EQ(uneven, 0) << "cycles longer or shorter than the period by more than a sample";
    EXPECT_EQ(lopsided, 0) << "cycles not half high and half low";
  }
}

TEST(WindowSound, ChangesAreHeardAtTheirOwnSample) {
  const std::int64_t t0 = 5'000'000'000;
  AudioClock clock(48000, 30'000'000);
  clock.observe(t0, 0);  // sample 0 plays what happened 30 ms before
  EXPECT_EQ(clock.sample_for(t0 - 30'000'000), 0);
  ToneSynth s(48000);
  std::vector<ToneChange> q = {{t0 - 40'000'000, 500},   // late: from the first sample
                               {t0 - 20'000'000, 0},     // 10 ms in: sample 480
                               {t0 - 10'000'000, 2000},  // sample 960
                               {t0 + 10'000'000, 0}};    // beyond this buffer
  std::vector<float> out(1024);
  render_changes(s, clock, q, 0, out.data(), 1024);
  EXPECT_NE(out[10], 0.0f);
  for (int i = 480 + 100; i < 960; ++i) ASSERT_EQ(out[i], 0.0f);
  EXPECT_NE(out[1000], 0.0f);
  ASSERT_EQ(q.size(), 1u);
  EXPECT_EQ(q[0].hz, 0u);
  // Callbacks that come a little early or late move the clock only slowly.
  clock.observe(t0 + 21'333'333 + 2'000'000, 1024);
  EXPECT_NEAR(clock.sample_for(t0 - 30'000'000), 0, 2);
}

TEST(WindowRecord, WritesAReplayTheHeadlessBackendReads) {
  std::string s;
  std::vector<std::string> writes;
  Recorder r([&](std::string_view lines) {
    s += lines;
    writes.emplace_back(lines);
  });
  r.move(1500, 10, 20);
  r.move(1900, 10, 20);  // no change: nothing
  r.buttons(2600, 0, 1);
  r.buttons(2700, 1, 3);
  r.keys(10'000, {0, 72});
  r.buttons(12'400, 3, 0);
  r.keys(12'999, {164});
  EXPECT_EQ(
      s, "wait 1\nmove 10 20\nwait 1\ndown\ndown right\nwait 8\nkey 0 72\nwait 2\nup\nup right\nkey 164\n");
  // Each event is written whole, its wait with it: a session cut short leaves whole lines.
  EXPECT_EQ(writes, (std::vector<std::string>{"wait 1\nmove 10 20\n", "wait 1\ndown\n", "down right\n",
                                              "wait 8\nkey 0 72\n", "wait 2\nup\nup right\n", "key 164\n"}));
  HeadlessOptions replay;
  replay.script = s;
  EXPECT_NO_THROW(make_headless(replay));
}

}  // namespace

TEST(WindowKeyboard, ShortComposeOnlyWhereTheUtf8TableWouldBeRead) {
  const std::string dir =
      "# comment\n"
      "iso8859-1/Compose\t\tca_ES.ISO8859-1\n"
      "en_US.UTF-8/Compose\t\tca_ES.UTF-8\n"
      "en_US.UTF-8/Compose:\t\tes_ES.UTF-8\n"
      "pt_BR.UTF-8/Compose:\t\tpt_BR.UTF-8\n";
  const struct {
    const char* locale;
    bool uses;
  } cases[] = {
      {"ca_ES.UTF-8", true},  {"es_ES.UTF-8", true},  {"ca_ES.utf8", true}, {"ca_ES.ISO8859-1", false},
      {"pt_BR.UTF-8", false}, {"fr_FR.UTF-8", false}, {"", false}};
  for (const auto& c : cases) EXPECT_EQ(locale_uses_utf8_compose(dir, c.locale), c.uses) << c.locale;
}
