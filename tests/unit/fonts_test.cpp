// The fonts' measures that the screens are laid out with, and the glyphs of the game's letters.
#include "platform/dos/fonts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dos/cp850.h"

namespace {

std::vector<fonts::Segment> segments(std::uint8_t code, int size) {
  std::vector<fonts::Segment> out;
  fonts::stroke_segments(code, size, out);
  return out;
}

bool same(const std::vector<fonts::Segment>& a, const std::vector<fonts::Segment>& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const auto& p, const auto& q) {
           return p.x0 == q.x0 && p.y0 == q.y0 && p.x1 == q.x1 && p.y1 == q.y1;
         });
}

// Highest and lowest row drawn by any character of text, relative to the base line.
struct Rows {
  int top = 1000, bottom = -1000;
};
Rows rows(const char* text, int size) {
  Rows r;
  for (const char* p = text; *p; ++p)
    for (const auto& s : segments(static_cast<std::uint8_t>(*p), size)) {
      r.top = std::min({r.top, s.y0, s.y1});
      r.bottom = std::max({r.bottom, s.y0, s.y1});
    }
  return r;
}

int width(const char* text, int size) {
  int w = 0;
  for (const char* p = text; *p; ++p) w += fonts::stroke_advance(static_cast<std::uint8_t>(*p), size);
  return w;
}

const char* const kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789.,;:!?'\"-";

}  // namespace

TEST(FontsStroke, AnswerCellsAtSizeThree) {
  EXPECT_EQ(fonts::stroke_advance('W', 3), 20);
  EXPECT_EQ(fonts::stroke_advance(' ', 3), 12);
  EXPECT_EQ(width("W ", 3), 32);
}

TEST(FontsStroke, SizesGrowInStep) {
  for (int s = 1; s <= 10; ++s) {
    SCOPED_TRACE(s);
    EXPECT_NEAR(fonts::stroke_advance('W', s), 20.0 * s / 3, 0.5);
    EXPECT_EQ(fonts::stroke_advance(' ', s), 4 * s);
    EXPECT_EQ(fonts::stroke_cap_height(s), 5 * s);
    EXPECT_NEAR(fonts::stroke_descent(s), 5.0 * s / 3, 0.5);
  }
  // Out-of-range sizes behave as the nearest one; unknown codes leave a space-wide blank.
  EXPECT_EQ(fonts::stroke_advance('W', 0), fonts::stroke_advance('W', 1));
  EXPECT_EQ(fonts::stroke_advance('W', 11), fonts::stroke_advance('W', 10));
  EXPECT_EQ(fonts::stroke_advance(7, 3), 12);
  EXPECT_TRUE(segments(7, 3).empty());
  EXPECT_TRUE(segments(' ', 3).empty());
}

TEST(FontsStroke, HeightsMatchTheGlyphs) {
  for (int s : {2, 3, 4}) {
    SCOPED_TRACE(s);
    EXPECT_EQ(rows("H", s).top, -fonts::stroke_cap_height(s));
    EXPECT_EQ(rows("H", s).bottom, 0);
    EXPECT_EQ(rows("x", s).bottom, 0);
    EXPECT_EQ(rows("gjpqy", s).bottom, fonts::stroke_descent(s));
    EXPECT_GE(rows("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789bdfhklt", s).top, -fonts::stroke_cap_height(s));
    // Lower-case accents stay within the capitals' height, as the dot of the i does.
    EXPECT_GE(rows("àáâäèéêëìíîïòóôöùúûüñi"_cp, s).top, -fonts::stroke_cap_height(s) - 1);
    // Full stop and comma sit on the base line.
    EXPECT_EQ(rows(".", s).bottom, 0);
    EXPECT_GT(rows(",", s).bottom, 0);
  }
}

TEST(FontsStroke, AccentedLettersHaveTheirOwnGlyphs) {
  const char* accented = "ÀÁÂÄÈÉÊËÌÍÎÏÒÓÔÖÙÚÛÜÇÑàáâäèéêëìíîïòóôöùúûüçñ¿¡ªº"_cp;
  const char* base = "AAAAEEEEIIIIOOOOUUUUCNaaaaeeeeiiiioooouuuucn?!ao";
  ASSERT_EQ(std::strlen(accented), std::strlen(base));
  for (std::size_t i = 0; accented[i]; ++i) {
    const auto a = static_cast<std::uint8_t>(accented[i]), b = static_cast<std::uint8_t>(base[i]);
    SCOPED_TRACE(std::string(1, base[i]) + " #" + std::to_string(a));
    for (int s : {3, 4}) {
      ASSERT_FALSE(segments(a, s).empty());
      EXPECT_FALSE(same(segments(a, s), segments(b, s)));
      const char one[2] = {accented[i], 0};
      if (b >= 'A' && b <= 'Z' && b != 'C') {  // capital accents stand clear above the capital
        EXPECT_LT(rows(one, s).top, -fonts::stroke_cap_height(s) - 1);
      }
    }
    if (a != 0xA6 && a != 0xA7) {  // ª and º are narrower than a and o
      EXPECT_EQ(fonts::stroke_advance(a, 3), fonts::stroke_advance(b, 3));
    }
  }
  // Ç keeps its cedilla under the base line; · is a dot at mid-height.
  EXPECT_GT(rows("Ç"_cp, 4).bottom, 1);
  const Rows dot = rows("·"_cp, 4);
  EXPECT_LT(dot.bottom, -fonts::stroke_cap_height(4) / 4);
  EXPECT_GT(dot.top, -3 * fonts::stroke_cap_height(4) / 4);
}

TEST(FontsStroke, TextFitsTheScreensRows) {
  // Letter keys: labels at size 4 centred on the key (midway between cap top and base line)
  // stay clear of the 45-pixel key's edges, Ç and Ñ included.
  const int cap4 = fonts::stroke_cap_height(4);
  EXPECT_GE(cap4, 20);
  EXPECT_LE(cap4, 26);
  const Rows keys = rows("ABCDEFGHIJKLMNOPQRSTUVWXYZÇÑ"_cp, 4);
  for (int base : {22 + cap4 / 2, 22 + (cap4 + 1) / 2}) {
    EXPECT_GE(base + keys.top, 4);
    EXPECT_LE(base + keys.bottom, 40);
  }
  for (const char* p = "ABCDEFGHIJKLMNOPQRSTUVWXYZÇÑ"_cp; *p; ++p)
    EXPECT_LE(fonts::stroke_advance(static_cast<std::uint8_t>(*p), 4), 40);

  // Clue in two lines at size 3 centred on rows 334 and 357 inside the frame rows 322..367:
  // line 1 (accents, descenders) never touches line 2's unaccented letters, line 1's accented
  // capitals stay below the frame's top and line 2's base line above its bottom.
  const int cap3 = fonts::stroke_cap_height(3);
  const Rows text = rows(kLetters, 3);
  const Rows lower = rows("àáâäèéêëìíîïòóôöùúûüçñ¿¡·"_cp, 3);
  const Rows capitals = rows("ÀÁÂÄÈÉÊËÌÍÎÏÒÓÔÖÙÚÛÜÇÑ"_cp, 3);
  for (int half : {cap3 / 2, (cap3 + 1) / 2}) {
    const int base1 = 334 + half, base2 = 357 + half;
    EXPECT_LT(base1 + std::max(text.bottom, lower.bottom) + 1, base2 + std::min(text.top, lower.top));
    EXPECT_GT(base1 + capitals.top, 322);
    EXPECT_LT(base2, 367);
  }

  // Hall-of-fame rows 25 pixels apart, top-justified at size 3: a name's letters (Ñ and ñ
  // included) stay within its row.
  const Rows names = rows("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyzÑñ"_cp, 3);
  EXPECT_LT(names.bottom - names.top + 1, 25);
}

TEST(FontsBitmap, LettersOfTheGameAreDrawn) {
  const std::uint8_t codes[] = {'A', 128, 164, 165, 250};  // A Ç ñ Ñ ·
  const fonts::Bitmap8 blank{};
  for (std::uint8_t c : codes) {
    SCOPED_TRACE(int(c));
    EXPECT_NE(fonts::bitmap8(c), blank);
    for (std::uint8_t d : codes) {
      if (c != d) {
        EXPECT_NE(fonts::bitmap8(c), fonts::bitmap8(d));
      }
    }
  }
  EXPECT_EQ(fonts::bitmap8(0), blank);
  EXPECT_EQ(fonts::bitmap8(' '), blank);
  EXPECT_NE(fonts::bitmap8(128), fonts::bitmap8('C'));
}
