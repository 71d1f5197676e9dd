// Build tool: converts the console font and the Hershey font into the tables of font_data.cpp.
// Usage: mkfonts <font.psf[.gz]> <font.jhf> <out.cpp>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "../src/platform/dos/cp850.h"

namespace {

[[noreturn]] void fail(const std::string& what) {
  std::cerr << "mkfonts: " << what << "\n";
  std::exit(1);
}

// ---------------------------------------------------------------------------------------------
// 8 x 8 bitmap font from a PSF1 or PSF2 console font with a Unicode table.

std::vector<std::uint8_t> read_gz(const std::string& path) {
  gzFile f = gzopen(path.c_str(), "rb");
  if (!f) fail("cannot open " + path);
  std::vector<std::uint8_t> data;
  std::uint8_t buf[4096];
  int n;
  while ((n = gzread(f, buf, sizeof buf)) > 0) data.insert(data.end(), buf, buf + n);
  gzclose(f);
  if (n < 0) fail("cannot read " + path);
  return data;
}

struct ConsoleFont {
  int glyphs = 0, height = 0, row_bytes = 1;
  const std::uint8_t* bits = nullptr;
  std::map<char32_t, int> glyph_of;  // first glyph listed for each code point
};

std::uint32_t le32(const std::uint8_t* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

ConsoleFont parse_psf(const std::vector<std::uint8_t>& d) {
  ConsoleFont f;
  std::size_t table = 0;
  bool utf8 = false;
  if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) {
    f.glyphs = (d[2] & 1) ? 512 : 256;
    f.height = d[3];
    f.row_bytes = 1;
    f.bits = d.data() + 4;
    table = (d[2] & 0x06) ? 4 + static_cast<std::size_t>(f.glyphs) * f.height : 0;
  } else if (d.size() >= 32 && le32(d.data()) == 0x864ab572u) {
    const std::uint32_t header = le32(&d[8]), flags = le32(&d[12]);
    const std::uint32_t bytes = le32(&d[20]), width = le32(&d[28]);
    f.glyphs = static_cast<int>(le32(&d[16]));
    f.height = static_cast<int>(le32(&d[24]));
    f.row_bytes = static_cast<int>((width + 7) / 8);
    if (width > 8 || bytes != static_cast<std::uint32_t>(f.height * f.row_bytes))
      fail("PSF2 font wider than 8 dots");
    f.bits = d.data() + header;
    table = (flags & 1) ? header + static_cast<std::size_t>(f.glyphs) * bytes : 0;
    utf8 = true;
  } else {
    fail("not a PSF font");
  }
  if (f.height != 8) fail("console font is not 8 dots high");
  if (static_cast<std::size_t>(f.bits - d.data()) + static_cast<std::size_t>(f.glyphs) * f.height > d.size())
    fail("truncated PSF font");
  if (!table) fail("PSF font has no Unicode table");

  // The table lists, glyph by glyph, single code points, then sequences (ignored), then an end mark.
  std::size_t p = table;
  for (int g = 0; g < f.glyphs && p < d.size(); ++g) {
    bool in_sequences = false;
    while (p < d.size()) {
      char32_t cp;
      if (utf8) {
        if (d[p] == 0xFF) {
          ++p;
          break;
        }
        if (d[p] == 0xFE) {
          ++p;
          in_sequences = true;
          continue;
        }
        std::string_view s(reinterpret_cast<const char*>(&d[p]), d.size() - p);
        std::size_t i = 0;
        cp = cp850::decode_utf8(s, i);
        p += i;
      } else {
        if (p + 1 >= d.size()) {
          p = d.size();
          break;
        }
        const unsigned v = d[p] | d[p + 1] << 8;
        p += 2;
        if (v == 0xFFFF) break;
        if (v == 0xFFFE) {
          in_sequences = true;
          continue;
        }
        cp = v;
      }
      if (!in_sequences && cp != 0xFFFFFFFF) f.glyph_of.emplace(cp, g);
    }
  }
  return f;
}

// The pictures that the PC shows for the control codes 1..31 (code 0 stays blank).
constexpr char32_t kControlPictures[32] = {0,      0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
                                           0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
                                           0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
                                           0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};

std::vector<std::array<std::uint8_t, 8>> bitmap_table(const ConsoleFont& f) {
  std::vector<std::array<std::uint8_t, 8>> out(256);
  for (int b = 0; b < 256; ++b) {
    out[b].fill(0);
    char32_t cp = b < 32 ? kControlPictures[b] : b == 127 ? 0x2302 : cp850::to_unicode(b);
    if (cp == 0 || b == 32) continue;
    auto it = f.glyph_of.find(cp);
    if (it == f.glyph_of.end()) continue;
    const std::uint8_t* g = f.bits + static_cast<std::size_t>(it->second) * f.height * f.row_bytes;
    for (int r = 0; r < 8; ++r) out[b][r] = g[r * f.row_bytes];
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// Stroked font from Hershey .jhf data, all coordinates in half Hershey units (so that composed
// glyphs can sit on half units). Hershey y runs downwards with the base line at +9.

struct Pt {
  int x, y;
};
using Stroke = std::vector<Pt>;
struct Glyph {
  bool present = false;
  int left = 0, right = 0;  // extents
  std::vector<Stroke> strokes;
};

constexpr int kBase = 18;  // base line, half units
constexpr int kCapTop = -24;

std::vector<Glyph> parse_jhf(const std::string& path) {
  std::ifstream in(path);
  if (!in) fail("cannot open " + path);
  std::vector<Glyph> out;
  std::string line;
  while (std::getline(in, line)) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    if (line.size() < 8) continue;
    const int pairs = std::stoi(line.substr(5, 3));
    std::string body = line.substr(8);
    std::string more;  // long glyphs may be wrapped onto following lines
    while (static_cast<int>(body.size()) < 2 * pairs && std::getline(in, more)) {
      while (!more.empty() && (more.back() == '\r' || more.back() == '\n')) more.pop_back();
      body += more;
    }
    if (static_cast<int>(body.size()) < 2 * pairs) fail("truncated glyph in " + path);
    Glyph g;
    g.present = true;
    g.left = 2 * (body[0] - 'R');
    g.right = 2 * (body[1] - 'R');
    Stroke cur;
    for (int i = 1; i < pairs; ++i) {
      const char a = body[2 * i], b = body[2 * i + 1];
      if (a == ' ' && b == 'R') {
        if (!cur.empty()) g.strokes.push_back(cur);
        cur.clear();
      } else {
        cur.push_back({2 * (a - 'R'), 2 * (b - 'R')});
      }
    }
    if (!cur.empty()) g.strokes.push_back(cur);
    out.push_back(g);
  }
  return out;
}

struct Box {
  int x0, y0, x1, y1;
};
Box bounds(const Glyph& g) {
  Box b{1000, 1000, -1000, -1000};
  for (const auto& s : g.strokes)
    for (const auto& p : s) {
      b.x0 = std::min(b.x0, p.x), b.x1 = std::max(b.x1, p.x);
      b.y0 = std::min(b.y0, p.y), b.y1 = std::max(b.y1, p.y);
    }
  return b;
}

// Accent marks, drawn in whole Hershey units times two, centred on x = 0. `b` is the bottom of
// the mark: low over lower-case letters, above the cap height over capitals.
enum Mark { GRAVE, ACUTE, CIRCUMFLEX, DIAERESIS, TILDE, RING, CEDILLA };

std::vector<Stroke> dot(int cx, int cy) {  // the Hershey period: a diamond of one unit
  return {{{cx - 2, cy}, {cx, cy - 2}, {cx + 2, cy}, {cx, cy + 2}, {cx - 2, cy}}};
}

std::vector<Stroke> mark(Mark m, bool capital) {
  const int b = capital ? -27 : -16;  // bottom edge, half units
  switch (m) {
    case GRAVE:
      return {{{-4, b - (capital ? 6 : 8)}, {2, b}}};
    case ACUTE:
      return {{{4, b - (capital ? 6 : 8)}, {-2, b}}};
    case CIRCUMFLEX:
      return {{{-6, b}, {0, b - 6}, {6, b}}};
    case DIAERESIS: {
      auto l = dot(-6, b - 2), r = dot(6, b - 2);
      l.insert(l.end(), r.begin(), r.end());
      return l;
    }
    case TILDE:
      return {{{-8, b - 1}, {-5, b - 5}, {-2, b - 5}, {2, b - 1}, {5, b - 1}, {8, b - 5}}};
    case RING:
      return {{{-2, b},
               {-3, b - 2},
               {-3, b - 4},
               {-2, b - 6},
               {2, b - 6},
               {3, b - 4},
               {3, b - 2},
               {2, b},
               {-2, b}}};
    case CEDILLA:  // hangs from the base line
      return {{{0, kBase},
               {0, kBase + 4},
               {3, kBase + 5},
               {4, kBase + 7},
               {3, kBase + 9},
               {0, kBase + 10},
               {-3, kBase + 10}}};
  }
  return {};
}

// The base glyph with a mark centred over it (or, for the cedilla, under its lowest point).
Glyph compose(const Glyph& base, Mark m, bool capital) {
  Glyph g = base;
  const Box b = bounds(base);
  int cx = (b.x0 + b.x1) / 2;
  if (m == CEDILLA) {
    int lo = -1000, sum = 0, n = 0;  // centre of the lowest points
    for (const auto& s : base.strokes)
      for (const auto& p : s) lo = std::max(lo, p.y);
    for (const auto& s : base.strokes)
      for (const auto& p : s)
        if (p.y == lo) sum += p.x, ++n;
    cx = sum / n;
  }
  for (auto s : mark(m, capital)) {
    for (auto& p : s) p.x += cx;
    g.strokes.push_back(s);
  }
  return g;
}

// Turned half a turn about the point 0, 0 (nine units above the base line): ¿ and ¡.
Glyph turned(const Glyph& base) {
  Glyph g = base;
  g.left = -base.right;
  g.right = -base.left;
  for (auto& s : g.strokes)
    for (auto& p : s) p.x = -p.x, p.y = -p.y;
  return g;
}

// Without the strokes above the x-height: the dotless i.
Glyph dotless(const Glyph& base) {
  Glyph g = base;
  g.strokes.clear();
  for (const auto& s : base.strokes) {
    int lowest = -1000;
    for (const auto& p : s) lowest = std::max(lowest, p.y);
    if (lowest > -10) g.strokes.push_back(s);
  }
  return g;
}

// Raised, half-size letter over a bar: ª and º.
Glyph ordinal(const Glyph& base) {
  Glyph g;
  g.present = true;
  g.left = -10;
  g.right = 10;
  const Box b = bounds(base);
  const int cx = (b.x0 + b.x1) / 2;
  for (const auto& s : base.strokes) {
    Stroke t;
    for (const auto& p : s) t.push_back({(p.x - cx) / 2, (p.y - kBase) / 2 - 10});
    g.strokes.push_back(t);
  }
  g.strokes.push_back({{-6, -6}, {6, -6}});
  return g;
}

Glyph simple(int left, int right, std::vector<Stroke> strokes) {
  Glyph g;
  g.present = true;
  g.left = left;
  g.right = right;
  g.strokes = std::move(strokes);
  return g;
}

std::vector<Glyph> stroke_table(const std::vector<Glyph>& hershey) {
  if (hershey.size() < 95) fail("Hershey font has fewer than 95 glyphs");
  std::vector<Glyph> t(256);
  for (int c = 32; c <= 126; ++c) t[c] = hershey[c - 32];
  // This font's full stop and comma (also the lower halves of : and ;) float three units above
  // the base line; they are set down onto it.
  for (char c : {'.', ',', ':', ';'})
    for (auto& s : t[static_cast<unsigned char>(c)].strokes) {
      int top = 1000;
      for (const auto& p : s) top = std::min(top, p.y);
      if (top >= 8)
        for (auto& p : s) p.y += 6;
    }

  auto put = [&](char32_t cp, const Glyph& g) {
    const int b = cp850::from_unicode(cp);
    if (b < 128) fail("no code page 850 code for a composed glyph");
    t[b] = g;
  };
  const Glyph i_stem = dotless(t['i']);
  struct Accented {
    char32_t cp;
    char base;
    Mark mark;
  };
  static const Accented kAccented[] = {
      {U'À', 'A', GRAVE},      {U'Á', 'A', ACUTE},      {U'Â', 'A', CIRCUMFLEX}, {U'Ä', 'A', DIAERESIS},
      {U'Ã', 'A', TILDE},      {U'Å', 'A', RING},       {U'È', 'E', GRAVE},      {U'É', 'E', ACUTE},
      {U'Ê', 'E', CIRCUMFLEX}, {U'Ë', 'E', DIAERESIS},  {U'Ì', 'I', GRAVE},      {U'Í', 'I', ACUTE},
      {U'Î', 'I', CIRCUMFLEX}, {U'Ï', 'I', DIAERESIS},  {U'Ò', 'O', GRAVE},      {U'Ó', 'O', ACUTE},
      {U'Ô', 'O', CIRCUMFLEX}, {U'Ö', 'O', DIAERESIS},  {U'Õ', 'O', TILDE},      {U'Ù', 'U', GRAVE},
      {U'Ú', 'U', ACUTE},      {U'Û', 'U', CIRCUMFLEX}, {U'Ü', 'U', DIAERESIS},  {U'Ý', 'Y', ACUTE},
      {U'Ñ', 'N', TILDE},      {U'Ç', 'C', CEDILLA},    {U'à', 'a', GRAVE},      {U'á', 'a', ACUTE},
      {U'â', 'a', CIRCUMFLEX}, {U'ä', 'a', DIAERESIS},  {U'ã', 'a', TILDE},      {U'å', 'a', RING},
      {U'è', 'e', GRAVE},      {U'é', 'e', ACUTE},      {U'ê', 'e', CIRCUMFLEX}, {U'ë', 'e', DIAERESIS},
      {U'ò', 'o', GRAVE},      {U'ó', 'o', ACUTE},      {U'ô', 'o', CIRCUMFLEX}, {U'ö', 'o', DIAERESIS},
      {U'õ', 'o', TILDE},      {U'ù', 'u', GRAVE},      {U'ú', 'u', ACUTE},      {U'û', 'u', CIRCUMFLEX},
      {U'ü', 'u', DIAERESIS},  {U'ý', 'y', ACUTE},      {U'ÿ', 'y', DIAERESIS},  {U'ñ', 'n', TILDE},
      {U'ç', 'c', CEDILLA},
  };
  for (const auto& a : kAccented) {
    const bool capital = a.base >= 'A' && a.base <= 'Z';
    put(a.cp, compose(t[static_cast<unsigned char>(a.base)], a.mark, capital));
  }
  put(U'ì', compose(i_stem, GRAVE, false));
  put(U'í', compose(i_stem, ACUTE, false));
  put(U'î', compose(i_stem, CIRCUMFLEX, false));
  put(U'ï', compose(i_stem, DIAERESIS, false));
  put(U'ı', i_stem);
  put(U'¿', turned(t['?']));
  put(U'¡', turned(t['!']));
  put(U'·', simple(t['.'].left, t['.'].right, dot(0, -2)));
  put(U'ª', ordinal(t['a']));
  put(U'º', ordinal(t['o']));
  // The lone marks, and the Spanish quotes.
  put(U'´', simple(-8, 8, mark(ACUTE, false)));
  put(U'¨', simple(-8, 8, mark(DIAERESIS, false)));
  put(U'¸', simple(-8, 8, mark(CEDILLA, false)));
  put(U'°',
      simple(
          -10, 10,
          {{{-2, -24}, {-4, -22}, {-4, -18}, {-2, -16}, {2, -16}, {4, -18}, {4, -22}, {2, -24}, {-2, -24}}}));
  put(U'«', simple(-12, 12, {{{-1, -6}, {-7, 2}, {-1, 10}}, {{7, -6}, {1, 2}, {7, 10}}}));
  put(U'»', simple(-12, 12, {{{-7, -6}, {-1, 2}, {-7, 10}}, {{1, -6}, {7, 2}, {1, 10}}}));
  return t;
}

// ---------------------------------------------------------------------------------------------

void write_output(const std::string& path, const std::string& psf, const std::string& jhf,
                  const std::vector<std::array<std::uint8_t, 8>>& bitmaps,
                  const std::vector<Glyph>& strokes) {
  std::ostringstream o;
  o << "// Generated by mkfonts from " << psf << " and " << jhf << "; do not edit.\n"
    << "#include \"platform/dos/font_data.h\"\n\nnamespace fonts::data {\n\n"
    << "const std::array<std::uint8_t, 8> kBitmap8[256] = {\n";
  char buf[64];
  for (int b = 0; b < 256; ++b) {
    o << "    {{";
    for (int r = 0; r < 8; ++r) {
      std::snprintf(buf, sizeof buf, "0x%02X%s", bitmaps[b][r], r < 7 ? ", " : "");
      o << buf;
    }
    o << "}},  // " << b << "\n";
  }
  o << "};\n\n";

  std::ostringstream lines, glyphs;
  int first = 0, descent = 0;
  for (int c = 0; c < 256; ++c) {
    const Glyph& g = strokes[c];
    int count = 0;
    if (g.present) {
      for (const auto& s : g.strokes) {
        for (std::size_t i = 0; i + 1 < s.size() || (s.size() == 1 && i == 0); ++i) {
          const Pt a = s[i], b = s.size() == 1 ? s[0] : s[i + 1];
          const int v[4] = {a.x - g.left, a.y - kBase, b.x - g.left, b.y - kBase};
          for (int k : v)
            if (k < -128 || k > 127) fail("glyph outside the table's range");
          descent = std::max({descent, v[1], v[3]});
          lines << "    {" << v[0] << ", " << v[1] << ", " << v[2] << ", " << v[3] << "},\n";
          ++count;
        }
      }
      if (g.right - g.left <= 0 || g.right - g.left > 255) fail("bad glyph extents");
    }
    glyphs << "    {" << first << ", " << count << ", " << (g.present ? g.right - g.left : 0) << "},  // "
           << c << "\n";
    first += count;
  }
  o << "const StrokeGlyph kStrokeGlyphs[256] = {\n"
    << glyphs.str() << "};\n\n"
    << "const StrokeLine kStrokeLines[" << std::max(first, 1) << "] = {\n"
    << (first ? lines.str() : "    {0, 0, 0, 0},\n") << "};\n\n"
    << "const int kStrokeCap = " << (kBase - kCapTop) << ";\n"
    << "const int kStrokeDescent = " << descent << ";\n\n}  // namespace fonts::data\n";

  std::ofstream out(path, std::ios::binary);
  out << o.str();
  if (!out) fail("cannot write " + path);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) fail("usage: mkfonts <font.psf[.gz]> <font.jhf> <out.cpp>");
  const auto data = read_gz(argv[1]);
  const ConsoleFont f = parse_psf(data);  // points into data
  const auto bitmaps = bitmap_table(f);
  const auto hershey = parse_jhf(argv[2]);
  const auto strokes = stroke_table(hershey);
  if (bounds(strokes['H']).y0 != kCapTop) fail("unexpected cap height in the Hershey font");
  write_output(argv[3], argv[1], argv[2], bitmaps, strokes);
  return 0;
}
