// Replays of the toolkit's two ends of the program: the memory error screen when the far heap
// is too small, and Escape during a game leaving through the closing screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dos/cp850.h"
#include "platform/dos/graphics.h"
#include "support/support.h"

namespace {

using testing_support::dac_rgb;

// A heap too small for the title screen's first saved area: the code 2 screen, status 1.
TEST(ToolkitReplay, SmallHeapShowsTheMemoryErrorScreen) {
  struct Cas {
    std::vector<std::string> args;
    std::string text;
  };
  const Cas casos[] = {
      {{},
       "\n                               A T E N C I O N\n\nEl programa no puede continuar.\n\n"
       "Su ordenador no dispone de suficiente memoria para ejecutar este programa, si\n\n"
       "tiene otras aplicaciones en marcha salga de éllas. Con 640 Kb. de memoria este\n\n"
       "programa funciona correctamente.\n\n\n\nPulse cualquier tecla para salir al DOS\n\n\n"},
      {{"cat"},
       "\n                               A T E N C I O\n\nEl programa no pot continuar.\n\n"
       "El seu ordinador no disposa de prou memòria per executar aquest programa, si\n\n"
       "té alguna aplicació en marxa, aturi-la. Amb 640 Kb. de memòria aquest programa\n\n"
       "funciona correctament.\n\n\n\nPremeu qualsevol tecla per sortir al DOS\n\n\n"},
  };
  for (const auto& c : casos) {
    testing_support::TempDir dir;
    const auto r = testing_support::run_replay(dir.path, "toolkit_small_heap", c.args);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.out, c.text);
  }
}

// Escape, then A, during a game: the closing screen in 640 x 350 with the standard palette; it
// waits for a key typed after it is shown, and the program ends with status 1.
TEST(ToolkitReplay, EscapeThenAbandonarEndsOnTheClosingScreen) {
  testing_support::TempDir dir;
  const auto r = testing_support::run_replay(dir.path, "toolkit_escape_abandonar", {"CAT"});
  EXPECT_EQ(r.status, 1) << r.err;
  const auto d = testing_support::read_png(dir / "dialeg.png");
  EXPECT_EQ(d.height, 480);
  EXPECT_EQ(d.at(175, 245), dac_rgb(38, 38, 38));  // a dialog button, in the game's grey
  const auto f = testing_support::read_png(dir / "final.png");
  ASSERT_EQ(f.height, 350);
  EXPECT_EQ(f.at(0, 0), dac_rgb(42, 0, 0));  // the red frame, in the standard palette
  EXPECT_EQ(f.at(639, 349), dac_rgb(42, 0, 0));
  // The way to the other language names this program's command: the tests run build/quilm.
  testing_support::fresh_machine("", false);
  int driver = VGA, mode = VGAMED;
  initgraph(&driver, &mode, "");
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
  settextjustify(LEFT_TEXT, TOP_TEXT);
  setcolor(15);
  outtextxy(10, 200, "El programa funciona en llengua castellana amb la instrucció:  quilm CAS"_cp);
  for (int y = 200; y < 208; ++y)
    for (int x = 10; x < 640; ++x)
      ASSERT_EQ(f.at(x, y) == dac_rgb(63, 63, 63), getpixel(x, y) == 15) << x << "," << y;
  // Still there after three seconds: only the key typed at the end closes it.
  const auto e = testing_support::read_png(dir / "encara.png");
  EXPECT_EQ(e.rgb, f.rgb);
}

}  // namespace
