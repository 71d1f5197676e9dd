// Fuzz target: a LETRAS file of any bytes, through the game's own hall-of-fame code: the check at
// start-up, then the end of a game (reading the table, placing a score, printing the rows, the
// name entry, writing the file back), on a headless machine whose keyboard answers the name.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "fuzz_common.h"
#include "game/torvik.h"
#include "halloffame/llibre.h"
#include "platform/core/machine.h"
#include "support/support.h"

namespace {

constexpr char kNom[] = "LETRAS";

// The name entry empties the keyboard before it waits, so Enter comes a little later (and again,
// should the first one still be swallowed).
constexpr char kTeclat[] = "wait 100\nkey 13\nwait 100\nkey 13\nwait 100\nkey 13\n";

// The table as it stood before a file was read: rows the file does not supply keep it.
void taula_abans(arx* t) {
  for (int i = 0; i < 10; ++i) {
    std::memset(&t[i], 0, sizeof t[i]);
    std::snprintf(t[i].nom, sizeof t[i].nom, "ABANS %d", i);
    std::snprintf(t[i].punts, sizeof t[i].punts, "%d", 90 - 10 * i);
  }
}

// The reading rule on its own: carriage returns dropped, Ctrl-Z ends the file; for each row at
// most 24 characters of name, then at most 3 of score, each read ending after a line feed; a
// read that meets the end at once leaves its field as it was.
void llegir_segons_regla(std::string_view b, arx* t) {
  std::size_t p = 0;
  bool fi = false;
  auto seguent = [&]() -> int {
    while (!fi) {
      if (p >= b.size() || b[p] == '\x1A') {
        fi = true;
        break;
      }
      const char c = b[p++];
      if (c != '\r') return static_cast<unsigned char>(c);
    }
    return -1;
  };
  auto camp = [&](char* buf, int n) {
    int i = 0;
    while (i < n) {
      const int c = seguent();
      if (c < 0) break;
      buf[i++] = static_cast<char>(c);
      if (c == '\n') break;
    }
    if (i > 0) buf[i] = 0;
  };
  for (int r = 0; r < 10; ++r) {
    camp(t[r].nom, 24);
    camp(t[r].punts, 3);
    t[r].nom[24] = 0;
    t[r].punts[3] = 0;
  }
}

// A score text's value: leading spaces skipped, then its digits.
int valor(const char* s) {
  int i = 0, v = 0;
  while (i < 3 && s[i] == ' ') ++i;
  for (; i < 3 && s[i] >= '0' && s[i] <= '9'; ++i) v = v * 10 + (s[i] - '0');
  return v;
}

// The placing rule on its own; the name entry answered with Enter gives 24 spaces.
void col_locar_segons_regla(arx* t, int nou) {
  int fila = 9;
  while (fila >= 0 && valor(t[fila].punts) < nou) --fila;
  if (fila == 9) return;
  const int pos = fila + 1;
  for (int i = 8; i >= pos; --i) t[i + 1] = t[i];
  std::memset(t[pos].nom, ' ', 24);
  t[pos].nom[24] = 0;
  std::snprintf(t[pos].punts, sizeof t[pos].punts, "%3d", nou);
}

void igual_que(const arx* t) {
  for (int i = 0; i < 10; ++i) {
    FUZZ_CHECK(std::strcmp(arxiu[i].nom, t[i].nom) == 0);
    FUZZ_CHECK(std::strcmp(arxiu[i].punts, t[i].punts) == 0);
  }
}

// The file on disk is what the table holds, and nothing is left beside it.
void fitxer_igual_que_taula() {
  std::string esperat;
  for (const arx& r : arxiu) esperat += std::string(r.nom) + r.punts;
  FUZZ_CHECK(fuzz::llegir(kNom) == esperat);
  for (const auto& e : std::filesystem::directory_iterator("."))  // no scratch file ("LETRAS.new-...")
    FUZZ_CHECK(e.path().filename().string().rfind("LETRAS.new", 0) != 0);
}

// One end of a game with the score `nou`, checked against the rules.
void final_de_partida(int nou, arx* model) {
  const std::string abans = fuzz::llegir(kNom);
  testing_support::fresh_machine(kTeclat);
  actualitzar_llibre(kNom, nou / 100, nou / 10 % 10, nou % 10);
  llegir_segons_regla(abans, model);
  col_locar_segons_regla(model, nou);
  igual_que(model);
  fitxer_igual_que_taula();
  FUZZ_CHECK(machine::state().heap_used == 0);
}

// A LETRAS that is no table is moved aside whole before a table is written in its place; the
// inputs before this one left theirs, which go.
void sense_copies_apartades() {
  for (const auto& e : std::filesystem::directory_iterator("."))
    if (e.path().filename().string().rfind("LETRAS.old", 0) == 0) std::filesystem::remove(e.path());
}

void apartat_sencer(std::string_view bytes) {
  if (std::filesystem::exists("LETRAS.old")) FUZZ_CHECK(fuzz::llegir("LETRAS.old") == bytes);
}

void una_entrada(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  sense_copies_apartades();
  fuzz::escriure(kNom, data, size);

  // At start-up a file that is there is left alone.
  testing_support::fresh_machine();
  obrir_o_crear(kNom);
  FUZZ_CHECK(fuzz::llegir(kNom) == bytes);

  arx model[10];
  taula_abans(arxiu);
  taula_abans(model);
  // 0 never enters, so the table shows what was read; then a score that depends on the input,
  // then the best score there is.
  final_de_partida(0, model);
  apartat_sencer(bytes);
  final_de_partida(static_cast<int>(size * 37 % 1000), model);
  final_de_partida(999, model);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::preparar("quilm-fuzz-letras", argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz::provar(una_entrada, data, size);
}
