// The letter keys of the game screen: each key of the title screen's keyboard shows the very letter
// that trying the key writes on it, in its place (both rows, the Ç and the Ñ included).
#include <gtest/gtest.h>

#include <string>

#include "game/torvik.h"
#include "platform/dos/graphics.h"
#include "support/support.h"
#include "toolkit/varis.h"

namespace {

TEST(KeyboardReplay, EachKeyShowsTheLetterItGuesses) {
  testing_support::TempDir dir;
  testing_support::copy_fixture("halloffame/X.TVK", dir.path, "X.TVK");
  testing_support::run_quilm(dir.path, "wait 3000\nshot teclat.png\n");
  const auto shot = testing_support::read_png(dir / "teclat.png");
  const auto negre = testing_support::color_del_joc(0);

  // What trying each key draws, on keys of their own.
  testing_support::fresh_machine();
  for (int aa = 0; aa < 2; ++aa)
    for (int bb = 0; bb < 14; ++bb) boto_win(tecla_x(bb), tecla_y(aa), wide, wide);
  for (int aa = 0; aa < 2; ++aa)
    for (int bb = 0; bb < 14; ++bb) te(aa, bb, 0);

  for (int aa = 0; aa < 2; ++aa)
    for (int bb = 0; bb < 14; ++bb) {
      int tinta = 0, diferents = 0;
      for (int y = tecla_y(aa) + 3; y < tecla_y(aa) + wide - 3; ++y)
        for (int x = tecla_x(bb) + 3; x < tecla_x(bb) + wide - 3; ++x) {
          const bool esperat = getpixel(x, y) == 0;
          tinta += esperat;
          diferents += esperat != (shot.at(x, y) == negre);
        }
      EXPECT_GT(tinta, 20) << "key " << aa << "," << bb;
      EXPECT_EQ(diferents, 0) << "key " << aa << "," << bb;
    }
}

}  // namespace
