// Fuzz target: a theme file of any bytes, through the game's own readers (listing, counting, the
// description line, the draw) and on to the board and the clue frame that show what was read.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz_common.h"
#include "game/torvik.h"
#include "platform/core/machine.h"
#include "platform/dos/dos.h"
#include "platform/dos/graphics.h"
#include "support/support.h"
#include "toolkit/varis.h"

namespace {

constexpr char kNom[] = "FUZZ.TVK";

// Lines of the file by the reading rules alone: Ctrl-Z ends the file, carriage returns do not
// count, a line ends after a line feed, a last line without one is still a line.
int linies_segons_regla(std::string_view b) {
  b = b.substr(0, b.find('\x1A'));
  int linies = 0;
  bool oberta = false;  // characters seen since the last line feed
  for (char c : b) {
    if (c == '\r') continue;
    if (c == '\n') {
      ++linies;
      oberta = false;
    } else {
      oberta = true;
    }
  }
  return linies + (oberta ? 1 : 0);
}

bool acaba_en_espai(const char* s) {
  const std::size_t n = std::strlen(s);
  return n > 0 && s[n - 1] == ' ';
}

// The cleaned answer and clue keep the promises of the cleaning.
void comprovar_parella() {
  FUZZ_CHECK(std::strlen(paraula) <= 80);
  FUZZ_CHECK(std::strlen(descrip) <= 150);
  FUZZ_CHECK(!std::strchr(paraula, '\n') && !std::strchr(descrip, '\n'));
  FUZZ_CHECK(!acaba_en_espai(paraula) && !acaba_en_espai(descrip));
  for (const char* c = paraula; *c; ++c) FUZZ_CHECK(!(*c >= 'a' && *c <= 'z'));
}

// The answer on the board, every letter revealed, and the clue in its frame, as a game shows
// them; every saved screen area is given back.
void mostrar(const machine::Machine& m) {
  const std::size_t abans = m.heap_used;
  posar_ratlles(234, paraula);
  // The non-letters of each line at the board's line offsets, as the game puts them.
  static constexpr int kDesplacament[5][4] = {{0}, {0}, {-25, 25}, {-50, 0, 50}, {-75, -25, 25, 75}};
  const int linies = linies_tauler();
  FUZZ_CHECK(linies >= 1 && linies <= 4);
  if (linies == 1) {
    posar_simbols(paraula, 0);
  } else {
    const char* text[4] = {text1, text2, text3, text4};
    for (int i = 0; i < linies; ++i) posar_simbols(text[i], kDesplacament[linies][i]);
  }
  mostrar_text();
  desar_p(0, 313, 135, 60, 3, punter);  // the help button's area, as the title saves it
  mostrar_ajuda();
  if (punter[3][0] != nullptr) alliberar_p(3, punter);
  FUZZ_CHECK(descrip[0] == '\0');
  FUZZ_CHECK(m.heap_used == abans);
}

void una_entrada(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  fuzz::escriure(kNom, data, size);

  saber_activitat();
  FUZZ_CHECK(max_activitat == 1);
  quants();
  const int linies = linies_segons_regla(bytes);
  const int parelles = linies > 0 ? (linies - 1) / 2 : 0;
  FUZZ_CHECK(quants_seleccio[0] == parelles);

  llegir_titol(0);
  FUZZ_CHECK(std::strlen(titol) <= 198);
  FUZZ_CHECK(!std::strchr(titol, '\n') && !std::strchr(titol, '\r'));
  matar_espais(titol, 80);
  FUZZ_CHECK(std::strlen(titol) <= 80 && !acaba_en_espai(titol));

  activitat = 0;
  dos_srand(static_cast<unsigned>(size));
  const machine::Machine& m = machine::state();
  for (int i = 0; i < 3; ++i) {
    // A theme without a pair plays an empty answer and clue, never the last ones.
    std::strcpy(paraula, "ABANS");
    std::strcpy(descrip, "abans");
    busca();
    comprovar_parella();
    if (quants_seleccio[0] == 0) FUZZ_CHECK(paraula[0] == 0 && descrip[0] == 0);
    mostrar(m);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::preparar("quilm-fuzz-temes", argc, argv);
  testing_support::fresh_machine();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz::provar(una_entrada, data, size);
}
