// The Escape dialog over a drawn screen, its answers by key and by mouse, the screen given back
// exactly; the closing screen in both languages, its texts, its key wait and its exit status.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/core.h"
#include "platform/core/machine.h"
#include "platform/dos/cp850.h"
#include "platform/dos/dos.h"
#include "platform/dos/graphics.h"
#include "platform/hosts/headless/headless.h"
#include "support/support.h"
#include "toolkit/credits.h"
#include "toolkit/varis.h"

namespace {

using testing_support::Rgb;

constexpr const char* kRef = "Ref:QUILM ver 4.T";

std::string viu(const std::string& script) { return script + "\nwait 600000\nup right\n"; }

std::int64_t ara_us() { return machine::now_us(); }

std::vector<std::uint8_t> pantalla() {
  const auto& p = machine::state().video.pixels;
  return {p.begin(), p.begin() + 640 * machine::state().video.height};
}

Rgb color_de(int index) {
  const auto* c = machine::state().video.dac[kPaletteRegister[index]];
  return testing_support::dac_rgb(c[0], c[1], c[2]);
}

// A game screen stand-in: every pixel differs from its neighbours, the pointer shown.
void pantalla_de_joc(const std::string& script) {
  testing_support::fresh_machine(script);
  activar_ratoli();
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) putpixel(x, y, (x * 5 + y * 3 + x * y) & 15);
}

struct ToolkitDialeg : ::testing::Test {
  void TearDown() override { max_v = 480; }
};

TEST_F(ToolkitDialeg, AnswersByKeyAndByMouseGiveTheScreenBack) {
  struct Cas {
    const char* guio;
    int resultat;
  };
  const Cas casos[] = {
      {"key 65", 0},
      {"key 97", 0},
      {"key 1", 0},  // A, a, Ctrl+A: Abandonar
      {"key 67", 1},
      {"key 99", 1},  // C, c: Continuar
      {"key 27", 26},
      {"key 13", 12},
      {"key 0 72", 71},
      {"key 0\nwait 300\nkey 80", 79},
      {"click 216 255", 0},
      {"click 422 255", 1},
      {"click 262 255", 0},
      {"click 262 269", 0},                    // the right column and bottom row count
      {"click 170 255\nwait 100\nkey 99", 1},  // the left column does not
      {"click 300 300\nwait 100\nkey 99", 1},  // outside both buttons
      {"move 216 255\ndown right\nwait 100\nup right\nwait 100\nkey 99", 1},
  };
  int n = 0;
  for (const auto& c : casos) {
    pantalla_de_joc(viu(std::string("wait 400\n") + c.guio));
    const auto abans = pantalla();
    llengua = ++n % 2 ? kCastella : kCatala;
    EXPECT_EQ(que_fer(), c.resultat) << c.guio;
    EXPECT_EQ(pantalla(), abans) << c.guio;
    EXPECT_EQ(machine::state().heap_used, 0u) << c.guio;
    EXPECT_EQ(machine::state().mouse.counter, 0) << c.guio;
    EXPECT_EQ(getcolor(), 11) << c.guio;
  }
}

TEST_F(ToolkitDialeg, AHeldButtonClosesAtOnceButReturnsOnlyOnRelease) {
  pantalla_de_joc(viu("wait 400\nmove 216 255\ndown\nwait 1000\nup"));
  EXPECT_EQ(que_fer(), 0);
  EXPECT_GE(ara_us(), 1'400'000);
  EXPECT_EQ(regs.x.bx & 3, 0);
}

TEST_F(ToolkitDialeg, TheBoxGrowsFromTheCentre) {
  testing_support::TempDir dir;
  const auto a = (dir / "a.png").string(), b = (dir / "b.png").string();
  pantalla_de_joc(viu("wait 80\nshot " + a + "\nwait 920\nshot " + b + "\nkey 99"));
  const auto fons = pantalla();
  ASSERT_EQ(que_fer(), 1);
  const auto enmig = testing_support::read_png(a), obert = testing_support::read_png(b);
  auto era = [&](int x, int y) { return color_de(fons[y * 640 + x]); };
  // Halfway: blue at the centre, the board still at the box's final left edge.
  EXPECT_EQ(enmig.at(320, 240), color_de(1));
  EXPECT_EQ(enmig.at(165, 240), era(165, 240));
  // Open: the thick light blue border, the blue box, the buttons, the question, the board
  // around them untouched.
  EXPECT_EQ(obert.at(161, 240), color_de(9));
  EXPECT_EQ(obert.at(160, 205), color_de(9));
  EXPECT_EQ(obert.at(480, 275), color_de(9));
  EXPECT_EQ(obert.at(163, 240), color_de(1));
  EXPECT_EQ(obert.at(320, 240), color_de(1));
  EXPECT_EQ(obert.at(175, 245), color_de(7));
  EXPECT_EQ(obert.at(380, 245), color_de(7));
  EXPECT_EQ(obert.at(159, 240), era(159, 240));
  EXPECT_EQ(obert.at(320, 204), era(320, 204));
  int pregunta = 0, etiquetes = 0;
  for (int x = 250; x < 390; ++x)
    for (int y = 221; y < 229; ++y) pregunta += obert.at(x, y) == color_de(11);
  for (int x = 180; x < 252; ++x)
    for (int y = 251; y < 265; ++y) etiquetes += obert.at(x, y) == color_de(11);
  EXPECT_GT(pregunta, 40);
  EXPECT_GT(etiquetes, 40);
  // The hot-key mark: a hyphen under the A, nothing under the rest of the label.
  int guio = 0, resta = 0;
  for (int y = 259; y < 265; ++y) {  // below the label's cell
    for (int x = 180; x < 188; ++x) guio += obert.at(x, y) == color_de(11);
    for (int x = 188; x < 252; ++x) resta += obert.at(x, y) == color_de(11);
  }
  EXPECT_GT(guio, 2);
  EXPECT_EQ(resta, 0);
}

TEST_F(ToolkitDialeg, EscapeReadsOneKeyAPassAndOpensTheDialogOnlyForEscape) {
  testing_support::fresh_machine(viu(""));
  EXPECT_EQ(escape(kRef, "QUILM"), 0);
  testing_support::fresh_machine(viu("key 120 121"));
  EXPECT_EQ(escape(kRef, "QUILM"), 1);
  EXPECT_EQ(machine::state().keys.size(), 1u);
  for (const char* guio :
       {"key 27\nwait 400\nkey 99", "key 27\nwait 400\nkey 27", "key 27\nwait 400\nkey 0 75"}) {
    pantalla_de_joc(viu(guio));
    const auto abans = pantalla();
    EXPECT_EQ(escape(kRef, "QUILM"), 0) << guio;
    EXPECT_EQ(pantalla(), abans) << guio;
    EXPECT_TRUE(machine::state().keys.empty()) << guio;
  }
}

int estat_de_sortida(const std::function<void()>& f) {
  try {
    f();
  } catch (const machine::ProgramExit& e) {
    return e.status;
  }
  return -1;
}

TEST_F(ToolkitDialeg, AbandonarLeavesThroughTheClosingScreen) {
  for (const char* tecla : {"65", "97", "1"}) {
    pantalla_de_joc(viu(std::string("key 27\nwait 400\nkey ") + tecla + "\nwait 3000\nkey 32"));
    llengua = kCatala;
    EXPECT_EQ(estat_de_sortida([] { escape(kRef, "QUILM"); }), 1) << tecla;
    EXPECT_EQ(max_v, 350);
    EXPECT_GE(ara_us(), 3'400'000);  // it waited for the key of the closing screen
    EXPECT_EQ(machine::state().video.mode, machine::Mode::Text);
    max_v = 480;
  }
}

// The closing screen as it should read: every text in its colour at its place, drawn on black.
std::vector<std::uint8_t> textos_esperats(int l, const std::string& altra_llengua) {
  testing_support::fresh_machine("", false);
  int d = VGA, m = VGAMED;
  initgraph(&d, &m, "");
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
  settextjustify(LEFT_TEXT, TOP_TEXT);
  setcolor(15);
  for (int i = 0; i < 8; ++i) outtextxy(10, 30 + 20 * i, kCredits[l][i]);
  outtextxy(10, 200, altra_llengua.c_str());
  setcolor(11);
  outtextxy(10, 250,
            l ? "Para cualquier consulta diríjase a:"_cp : "Per qualsevol consulta adreceu-vos a:"_cp);
  for (int i = 0; i < 3; ++i) outtextxy(10, 270 + 20 * i, kContacte[l][i]);
  setcolor(14);
  outtextxy(10, 335, l ? "Pulse cualquier tecla ..."_cp : "Premeu qualsevol tecla ..."_cp);
  setcolor(12);
  settextjustify(RIGHT_TEXT, TOP_TEXT);
  outtextxy(635, 335, kRef);
  return pantalla();
}

// The line on the other language names the command that starts the program here, or, in the
// browser (no command), the page's choice of language.
TEST_F(ToolkitDialeg, ClosingScreenInBothLanguages) {
  struct Cas {
    int l;
    const char* ordre;
    std::string linia;
  };
  const Cas casos[] = {
      {0, "quilm", "El programa funciona en llengua castellana amb la instrucció:  quilm CAS"_cp},
      {1, "quilm", "El programa funciona en lengua catalana con la instrucción:  quilm CAT"_cp},
      {0, "QUILM.EXE", "El programa funciona en llengua castellana amb la instrucció:  QUILM.EXE CAS"_cp},
      // The longest name that fits the line's 78 columns, and one longer, which would run off.
      {0, "quilm-lletr", "El programa funciona en llengua castellana amb la instrucció:  quilm-lletr CAS"_cp},
      {1, "un-nom-molt-llarg-de-programa",
       "El programa funciona en lengua catalana con la instrucción:  quilm CAT"_cp},
      {0, "", "El programa funciona en llengua castellana si la trieu a la pàgina."_cp},
      {1, "", "El programa funciona en lengua catalana si la elige en la página."_cp},
  };
  // The shots in a folder of this test's own; kept, and named, when the test fails.
  struct Carpeta : testing_support::TempDir {
    ~Carpeta() {
      std::string kept = (std::filesystem::temp_directory_path() / "quilm-closing-XXXXXX").string();
      if (!::testing::Test::HasFailure() || !mkdtemp(kept.data())) return;
      std::filesystem::copy(path, kept);
      std::printf("the shots are kept in %s\n", kept.c_str());
    }
  } carpeta;
  for (const auto& [l, ordre, linia] : casos) {
    const std::string nom = std::string(l ? "cas_" : "cat_") + (ordre[0] ? ordre : "web");
    const auto esperat = textos_esperats(l, linia);
    const std::string png = (carpeta / ("closing_" + nom + ".png")).string();
    testing_support::fresh_machine(viu("wait 2000\nshot " + png + "\nkey 32"));
    llengua = static_cast<Llengua>(l);
    activar_ratoli();
    EXPECT_EQ(estat_de_sortida([&] { agraiment(kRef, ordre); }), 1);
    EXPECT_EQ(max_v, 350);
    EXPECT_LT(machine::state().mouse.counter, 0);  // the pointer stays hidden
    machine::Video estandard;
    machine::load_standard_palette(estandard);
    EXPECT_EQ(std::memcmp(estandard.dac, machine::state().video.dac, sizeof estandard.dac), 0);
    const auto img = testing_support::read_png(png);
    ASSERT_EQ(img.height, 350);
    int textos = 0;
    for (int y = 0; y < 350; ++y)
      for (int x = 0; x < 640; ++x) {
        const int e = esperat[y * 640 + x];
        const Rgb vist = img.at(x, y);
        if (e != 0) {
          ++textos;
          ASSERT_EQ(vist, color_de(e)) << nom << " " << x << "," << y;
        } else {
          ASSERT_TRUE(vist == color_de(1) || vist == color_de(9) || vist == color_de(4))
              << nom << " " << x << "," << y;
        }
      }
    EXPECT_GT(textos, 3000);
    EXPECT_EQ(img.at(0, 0), color_de(4));
    EXPECT_EQ(img.at(639, 349), color_de(4));
    max_v = 480;
  }
}

TEST_F(ToolkitDialeg, ClosingScreenIgnoresKeysTypedBeforeIt) {
  testing_support::fresh_machine("key 65 66 13");                    // typed ahead, then nothing
  EXPECT_EQ(estat_de_sortida([] { agraiment(kRef, "QUILM"); }), 3);  // still waiting
  max_v = 480;
  testing_support::fresh_machine(viu("key 65 66 13\nwait 5000\nkey 0 72"));
  llengua = kCatala;
  EXPECT_EQ(estat_de_sortida([] { agraiment(kRef, "QUILM"); }), 1);
  EXPECT_GE(ara_us(), 5'000'000);
  EXPECT_TRUE(machine::state().keys.empty());  // the cursor key is used up whole
}

}  // namespace
