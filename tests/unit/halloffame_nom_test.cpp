// The name entry: which keys reach the name, the limits, Backspace, the blinking cursor.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "halloffame/llibre.h"
#include "platform/core/machine.h"
#include "platform/dos/graphics.h"
#include "support/support.h"
#include "toolkit/varis.h"

namespace {

namespace fs = std::filesystem;

std::string pad(const std::string& s) { return s + std::string(24 - s.size(), ' '); }

// Paper-white screen, then the field of row `fila` run on `script`; the stored name.
// Keys of `before` come while the screen is being prepared, before the field is drawn.
std::string enter_name(const std::string& script, int fila = 3, const std::string& before = "") {
  testing_support::fresh_machine(before + "wait 200\n" + script);
  setfillstyle(SOLID_FILL, 15);
  bar(0, 0, 639, 479);
  std::memset(arxiu[fila].nom, 'x', 24);
  arxiu[fila].nom[24] = 0;
  entrar_nou_nom(fila);
  return arxiu[fila].nom;
}

int width(const std::string& s) {
  settextstyle(SANS_SERIF_FONT, HORIZ_DIR, 3);
  return textwidth(s.c_str());
}

// Pixels of the field's row that are not paper white.
int inked(int fila, int x0 = 100, int x1 = 460) {
  const auto& px = machine::state().video.pixels;
  int n = 0;
  for (int y = 90 + 25 * fila - 3; y < 90 + 25 * fila + 40; ++y)
    for (int x = x0; x < x1; ++x) n += px[y * machine::kWidth + x] != 15;
  return n;
}

TEST(NameEntry, KeysAndLimits) {
  const std::string i24(24, 'i');
  struct Case {
    const char* what;
    std::string script;
    std::string name;
  };
  const std::vector<Case> cases = {
      {"Enter at once", "key 13\n", pad("")},
      {"as typed, case kept", "type Anna Puig\nkey 13\n", pad("Anna Puig")},
      {"24 characters, a 25th ignored", "type " + i24 + "jk\nkey 13\n", i24},
      {"Backspace after 24", "type " + i24 + "j\nkey 8\ntype k\nkey 13\n", std::string(23, 'i') + "k"},
      {"Backspace with nothing typed", "key 8 8\ntype ab\nkey 13\n", pad("ab")},
      {"Backspace in the middle", "type abc\nkey 8 8\ntype d\nkey 13\n", pad("ad")},
      {"ñ and Ñ only", "type ñÑçÇéáàü{|}~\nkey 127 27 9 1 31 123 255 13\n", pad("\xa4\xa5")},
      {"cursor and function keys are no characters", "key 0 72 0 59 97 0 80 13\n", pad("a")},
  };
  ASSERT_LT(width(i24 + "_"), 300) << "the test needs 24 narrow letters inside 300 pixels";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(enter_name(c.script), c.name);
  }
  EXPECT_EQ(enter_name("type Bo\nkey 13\n", 3, "type xyz\nkey 8 13\n"), pad("Bo")) << "keys typed before";
}

TEST(NameEntry, WideLettersStopAtThreeHundredPixels) {
  testing_support::fresh_machine();
  int room = 0;  // how many W fit: one more is taken while the text with its cursor is narrower
  while (room < 24 && width(std::string(room, 'W') + "_") < 300) ++room;
  ASSERT_LT(room, 24);
  const std::string ws(30, 'W');
  EXPECT_EQ(enter_name("type " + ws + "\nkey 13\n"), pad(std::string(room, 'W')));
  // Backspace frees room again.
  EXPECT_EQ(enter_name("type " + ws + "\nwait 100\nkey 8\ntype ii\nkey 13\n"),
            pad(std::string(room - 1, 'W') + (width(std::string(room - 1, 'W') + "i_") < 300 ? "ii" : "i")));
}

// The filter's edges, each code typed between an a and a b: 32 to 122, ñ and Ñ enter a name;
// the codes just outside each range, the other letters of code page 850 and the controls do not.
TEST(NameEntry, WhichCodesEnterAName) {
  struct Case {
    int codi;
    const char* what;
    bool entra;
  };
  const std::vector<Case> cases = {
      {31, "below the space", false},
      {32, "space", true},
      {33, "!", true},
      {47, "/", true},
      {48, "0", true},
      {57, "9", true},
      {58, ":", true},
      {64, "@", true},
      {65, "A", true},
      {90, "Z", true},
      {91, "[", true},
      {96, "`", true},
      {97, "a", true},
      {122, "z", true},
      {123, "{", false},
      {126, "~", false},
      {127, "DEL", false},
      {128, "Ç", false},
      {135, "ç", false},
      {130, "é", false},
      {160, "á", false},
      {163, "ú, just below ñ", false},
      {164, "ñ", true},
      {165, "Ñ", true},
      {166, "ª, just above Ñ", false},
      {154, "Ü", false},
      {255, "the last code", false},
      {1, "Ctrl-A", false},
      {9, "Tab", false},
      {10, "line feed", false},
      {27, "Escape", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.codi) + " " + c.what);
    const std::string script = "type a\nkey " + std::to_string(c.codi) + "\ntype b\nkey 13\n";
    const std::string typed = c.entra ? std::string{'a', static_cast<char>(c.codi), 'b'} : "ab";
    EXPECT_EQ(enter_name(script), pad(typed));
  }
}

TEST(NameEntry, OnlyAcceptedCodesReachTheName) {
  std::string script = "key";
  for (int c = 0; c < 256; ++c)
    if (c != 13) script += " " + std::to_string(c);
  script += "\nkey 13\n";
  const std::string name = enter_name(script);
  ASSERT_EQ(name.size(), 24u);
  for (unsigned char c : name) EXPECT_TRUE((c >= 32 && c <= 122) || c == 164 || c == 165) << int(c);
}

// The accents comfort: Catalan's accented letters, ç, the middle dot and their capitals enter a
// name as their code page 850 codes; every other code above 127 but ñ and Ñ still does not.
TEST(NameEntry, AccentsComfortTakesCatalansLetters) {
  struct Case {
    const char* what;
    std::string script;
    std::string with, without;  // the name stored with the comfort, and without it
  };
  const std::vector<Case> cases = {
      {"Núria", "type Núria\nkey 13\n", pad("N\xa3ria"), pad("Nria")},
      {"the small letters and the middle dot", "type àáèéíïòóúüç·\nkey 13\n",
       pad("\x85\xa0\x8a\x82\xa1\x8b\x95\xa2\xa3\x81\x87\xfa"), pad("")},
      {"the capitals", "type ÀÁÈÉÍÏÒÓÚÜÇ\nkey 13\n", pad("\xb7\xb5\xd4\x90\xd6\xd8\xe3\xe0\xe9\x9a\x80"),
       pad("")},
      {"ñ and Ñ as before", "type ñÑ\nkey 13\n", pad("\xa4\xa5"), pad("\xa4\xa5")},
      {"other accents still not", "type âäãåÿýõöôûùìîÂÄ\nkey 13\n", pad(""), pad("")},
      {"the codes round the set", "key 97 132 134 136 137 131 140 141 156 159 182 216 217 250 251 98 13\n",
       pad("a\xd8\xfa"
           "b"),
       pad("ab")},
      {"Backspace takes an accented letter away", "type Nú\nkey 8\ntype u\nkey 13\n", pad("Nu"), pad("u")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    noms_amb_accents = true;
    EXPECT_EQ(enter_name(c.script), c.with);
    noms_amb_accents = false;
    EXPECT_EQ(enter_name(c.script), c.without);
  }
}

// With the comfort an accented name is drawn in the table's lettering: the field shows what the
// table prints for the same name.
TEST(NameEntry, AccentedLettersInTheTablesLettering) {
  noms_amb_accents = true;
  EXPECT_EQ(enter_name("type Núria Çà\nkey 13\n", 1), pad("N\xa3ria \x80\x85"));
  noms_amb_accents = false;
  const auto typed = machine::state().video.pixels;
  setfillstyle(SOLID_FILL, 15);
  bar(0, 0, 639, 479);
  settextstyle(SANS_SERIF_FONT, HORIZ_DIR, 3);
  settextjustify(LEFT_TEXT, TOP_TEXT);
  setcolor(9);
  penta_print(120, 115, "N\xa3ria \x80\x85", 12);
  EXPECT_TRUE(typed == machine::state().video.pixels);
  EXPECT_GT(inked(1, 140, 160), inked(1, 0, 0)) << "the ú's accent";
}

// The field's row of a shot as palette indices (the fresh machine's standard colours).
std::vector<int> field_of(const testing_support::Image& im, int fila) {
  std::vector<int> out;
  const auto& dac = machine::state().video.dac;
  for (int y = 90 + 25 * fila - 3; y < 90 + 25 * fila + 40; ++y)
    for (int x = 100; x < 460; ++x) {
      int index = -1;
      for (int i = 0; i < 16 && index < 0; ++i) {
        const auto* c = dac[kPaletteRegister[i]];
        if (im.at(x, y) == testing_support::dac_rgb(c[0], c[1], c[2])) index = i;
      }
      out.push_back(index);
    }
  return out;
}

// The same band of the screen now.
std::vector<int> band(int fila) {
  std::vector<int> out;
  const auto& px = machine::state().video.pixels;
  for (int y = 90 + 25 * fila - 3; y < 90 + 25 * fila + 40; ++y)
    for (int x = 100; x < 460; ++x) out.push_back(px[y * machine::kWidth + x]);
  return out;
}

// The field as a fresh drawing of `text` shows it, in the same band.
std::vector<int> drawn(const std::string& text, int fila) {
  setfillstyle(SOLID_FILL, 15);
  bar(0, 0, 639, 479);
  settextstyle(SANS_SERIF_FONT, HORIZ_DIR, 3);
  settextjustify(LEFT_TEXT, TOP_TEXT);
  setcolor(9);
  penta_print(120, 90 + 25 * fila, text.c_str(), 12);
  return band(fila);
}

// Every key of the field with the picture after it (the keys come quicker than the cursor's
// blink): the field then shows what was typed and the cursor after it, as a fresh drawing of that
// text would, so that nothing erased is left behind and nothing typed is lost: letters, the
// accents comfort's, Backspace in the middle, at the start and after 24, the 24th letter, a 25th,
// the 300-pixel limit and the keys that are no character. At Enter the cursor goes.
TEST(NameEntry, ThePictureAfterEveryKey) {
  struct Pas {
    std::string keys;   // a script line
    std::string shown;  // the typed text the field then shows
  };
  const std::string i23(23, 'i');
  testing_support::fresh_machine();
  int room = 0;  // W typed before the text with its cursor reaches 300 pixels
  while (width(std::string(room, 'W') + "_") < 300) ++room;
  const std::string ws(room, 'W'), ws1(room - 1, 'W');
  struct Cas {
    const char* what;
    bool accents;
    std::vector<Pas> passos;
  };
  const std::vector<Cas> cases = {
      {"letters and Backspace",
       false,
       {{"type A", "A"},
        {"type n", "An"},
        {"type a", "Ana"},
        {"key 8", "An"},
        {"key 8", "A"},
        {"key 8", ""},
        {"key 8", ""},
        {"type J", "J"},
        {"type o", "Jo"},
        {"key 32", "Jo "},
        {"type \xc3\xb1", "Jo \xa4"}}},
      {"accents and what the comfort leaves out",
       true,
       {{"type N", "N"},
        {"type \xc3\xba", "N\xa3"},
        {"type r", "N\xa3r"},
        {"key 8", "N\xa3"},
        {"key 8", "N"},
        {"type \xc3\x87", "N\x80"},
        {"type \xc2\xb7", "N\x80\xfa"},
        {"type \xc3\xa2", "N\x80\xfa"},
        {"key 0 75", "N\x80\xfa"},
        {"key 27 9 123", "N\x80\xfa"}}},
      {"24 characters, a 25th, Backspace after 24",
       false,
       {{"type " + i23, i23},
        {"type j", i23 + "j"},
        {"type k", i23 + "j"},
        {"key 8", i23},
        {"type k", i23 + "k"},
        {"key 8", i23},
        {"key 8", std::string(22, 'i')}}},
      {"the 300-pixel limit",
       false,
       {{"type " + ws, ws},
        {"type WW", ws},
        {"key 8", ws1},
        {"type i", ws1 + "i"},
        {"key 8 8", ws.substr(2)}}},
  };
  for (const Cas& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::TempDir dir;
    std::string script;
    for (std::size_t k = 0; k < c.passos.size(); ++k)
      script += c.passos[k].keys + "\nwait 10\nshot " + (dir / (std::to_string(k) + ".png")).string() + "\n";
    noms_amb_accents = c.accents;
    const std::string name = enter_name(script + "key 13\n", 2);
    noms_amb_accents = false;
    const auto end = band(2);
    std::string shown;
    for (std::size_t k = 0; k < c.passos.size(); ++k) {
      SCOPED_TRACE(c.passos[k].keys);
      const auto field = field_of(testing_support::read_png(dir / (std::to_string(k) + ".png")), 2);
      shown = c.passos[k].shown;
      const bool cursor = shown.size() < 24;
      EXPECT_TRUE(field == drawn(shown + (cursor ? "_" : ""), 2))
          << "the field does not show \"" << shown << (cursor ? "\" and its cursor" : "\"");
    }
    EXPECT_TRUE(end == drawn(shown, 2)) << "at Enter";
    EXPECT_EQ(name, shown + std::string(24 - shown.size(), ' '));
  }
}

TEST(NameEntry, CursorBlinksAndIsErasedAtTheEnd) {
  testing_support::TempDir dir;
  const fs::path on1 = dir / "on1.png", off = dir / "off.png", on2 = dir / "on2.png";
  enter_name("wait 200\nshot " + on1.string() + "\nwait 500\nshot " + off.string() + "\nwait 500\nshot " +
                 on2.string() + "\nwait 100\nkey 13\n",
             2);
  EXPECT_EQ(inked(2), 0) << "Enter leaves no cursor";
  auto count = [](const fs::path& p) {
    const auto img = testing_support::read_png(p);
    const auto white = img.at(5, 5);
    int n = 0;
    for (int y = 137; y < 180; ++y)
      for (int x = 100; x < 160; ++x) n += !(img.at(x, y) == white);
    return n;
  };
  EXPECT_GT(count(on1), 0);
  EXPECT_EQ(count(off), 0);
  EXPECT_GT(count(on2), 0);
}

TEST(NameEntry, TypedLettersStayOnThePaper) {
  EXPECT_EQ(enter_name("type Jo\nkey 13\n", 0), pad("Jo"));
  EXPECT_GT(inked(0, 115, 160), 0);
}

}  // namespace
