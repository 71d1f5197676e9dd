// The comforts and how the player sets them: the settings file quilm.conf in the game's folder
// and the command-line options; --help and --version.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "game/torvik.h"
#include "platform/dos/dos.h"

#ifndef QUILM_VERSION
#define QUILM_VERSION "0.0.0"
#endif

Comoditats comoditats;

namespace {

// Each comfort by its name in the settings file and, after "--", on the command line.
struct Nom {
  const char* nom;
  bool Comoditats::*camp;
};
constexpr Nom kNoms[] = {
    {"keyboard", &Comoditats::teclat},
    {"show-tried", &Comoditats::provades},
    {"mute", &Comoditats::silenci},
};

constexpr const char* kUs =
    "Usage: quilm [CAT] [--keyboard] [--show-tried] [--mute]\n"
    "       quilm --help | --version\n"
    "\n"
    "LLETRES / LETRAS, the hangman game. CAT plays in Catalan; any other word, or none, in\n"
    "Castilian. The themes (*.TVK) and the hall of fame (LETRAS) are in the current folder.\n"
    "\n"
    "Comforts, each off unless turned on here or in quilm.conf in the current folder\n"
    "(lines \"keyboard = yes\", \"show-tried = yes\", \"mute = yes\"):\n"
    "  --keyboard    type the letters; on the title screen Left and Right choose the theme,\n"
    "                F1 opens the help, Enter starts\n"
    "  --show-tried  keys already tried stay pressed\n"
    "  --mute        no sound (Alt+S turns it on and off while playing)\n"
    "  --help        this text\n"
    "  --version     the version\n";

std::string retallat(const std::string& s) {
  const auto a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

bool es(const std::string& valor, const char* paraula) {
  if (valor.size() != std::strlen(paraula)) return false;
  for (std::size_t i = 0; i < valor.size(); ++i)
    if ((valor[i] | 0x20) != paraula[i]) return false;
  return true;
}

}  // namespace

bool llegir_configuracio(const char* fitxer) {
  std::ifstream f(fitxer);
  if (!f) return false;
  for (std::string linia; std::getline(f, linia);) {
    linia = retallat(linia.substr(0, linia.find('#')));
    const auto igual = linia.find('=');
    if (igual == std::string::npos) continue;
    const std::string clau = retallat(linia.substr(0, igual)), valor = retallat(linia.substr(igual + 1));
    for (const Nom& n : kNoms)
      if (clau == n.nom && (es(valor, "yes") || es(valor, "no"))) comoditats.*n.camp = es(valor, "yes");
  }
  return true;
}

void triar_opcions(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (std::strncmp(a, "--", 2) != 0) continue;
    if (std::strcmp(a, "--help") == 0 || std::strcmp(a, "--version") == 0) {
      if (std::strcmp(a, "--help") == 0)
        std::fputs(kUs, stdout);
      else
        std::puts("quilm " QUILM_VERSION);
      std::fflush(stdout);
      dos_exit(0);
    }
    for (const Nom& n : kNoms)
      if (std::strcmp(a + 2, n.nom) == 0) comoditats.*n.camp = true;
  }
}
