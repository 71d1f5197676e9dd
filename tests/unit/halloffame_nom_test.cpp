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
