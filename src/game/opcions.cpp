// The comforts and how the player sets them: the settings file quilm.conf in the game's folder
// and the command-line options; --help and --version.
#include <cstdio>
#include <cstring>
#include <string>

#include "game/torvik.h"
#include "halloffame/llibre.h"
#include "platform/dos/cp850.h"
#include "platform/dos/dos.h"
#include "platform/dos/files.h"
#include "veu/servei.h"

#ifndef QUILM_VERSION
// Turns the player's wishes into the one shared comoditats, from the settings file and from the
// command line. Both look names up in the same table, so a new comfort needs its row there as well
// as its line in the usage text. The file can turn a comfort on or off, the command line only on.
// The options should be handled after the file is read, because the step that makes spoken play
// imply keyboard play comes at their end.
#define QUILM_VERSION "0.0.0"
#endif

Comoditats comoditats;

namespace {

// Each comfort by its name in the settings file and, after "--", on the command line.
struct Nom {
  const char* nom;
  // A pointer to member lets one loop set whichever comfort the name matched.
  bool Comoditats::*camp;
};
constexpr Nom kNoms[] = {
    {"keyboard", &Comoditats::teclat}, {"show-tried", &Comoditats::provades}, {"mute", &Comoditats::silenci},
    {"speak", &Comoditats::parla},     {"accents", &Comoditats::accents},
};

constexpr const char* kUs =
    "Usage: quilm [CAT] [--keyboard] [--show-tried] [--mute] [--speak] [--accents]\n"
    "       quilm --help | -h | --version\n"
    "\n"
    "LLETRES / LETRAS, the hangman game. CAT plays in Catalan; any other word, or none, in\n"
    "Castilian. The themes (*.TVK) and the hall of fame (LETRAS) are in the current folder.\n"
    "\n"
    "Comforts, each off unless turned on here or in quilm.conf in the current folder\n"
    "(lines \"keyboard = yes\", \"show-tried = yes\", \"mute = yes\", \"speak = yes\",\n"
    "\"accents = yes\"):\n"
    "  --keyboard    type the letters; on the title screen Left and Right choose the theme,\n"
    "                F1 opens the help, Enter starts\n"
    "  --show-tried  keys already tried stay pressed\n"
    "  --mute        no sound (Alt+S turns it on and off while playing)\n"
    "  --speak       spoken play, with keyboard play: the game says what the screen shows;\n"
    "                in a game F2 says the board, F3 the letters tried, F4 the time left,\n"
    "                F5 the score; F2 repeats the title screen and reads the hall of fame\n"
    "  --accents     a name in the hall of fame takes à á è é í ï ò ó ú ü ç · and their capitals\n"
    "  --help        this text\n"
    "  --version     the version\n";

std::string retallat(const std::string& s) {
  // Carriage returns are trimmed too, so a file with DOS line ends reads the same.
  const auto a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

// Only valor is folded to lower case, so paraula must be given in lower case. The hyphen of
// "show-tried" already has bit 0x20 and is unchanged.
bool es(const std::string& valor, const char* paraula) {
  if (valor.size() != std::strlen(paraula)) return false;
  for (std::size_t i = 0; i < valor.size(); ++i)
    if ((valor[i] | 0x20) != paraula[i]) return false;
  return true;
}

// The words of a setting's value, in any case: 1 on, 0 off, -1 neither.
int valor_de(const std::string& valor) {
  for (const char* si : {"yes", "true", "on"})
    if (es(valor, si)) return 1;
  for (const char* no : {"no", "false", "off"})
    if (es(valor, no)) return 0;
  return -1;
}

// The most bytes of a settings file ever read (a real one holds a few hundred): beyond them the
// file is taken to end, so that a huge one (another account's, in a shared folder) costs neither
// the memory of one endless line nor the time of reading it.
constexpr long kMaxLlegit = 64 * 1024;

// The next line of f, without its end; false at the end of the file. `llegits` counts the bytes
// read so far.
bool llegir_linia(std::FILE* f, std::string& linia, long& llegits) {
  linia.clear();
  int c = EOF;
  while (llegits < kMaxLlegit && (c = std::getc(f)) != EOF && c != '\n') {
    ++llegits;
    linia += static_cast<char>(c);
  }
  if (c == '\n') ++llegits;
  if (llegits >= kMaxLlegit) c = EOF;
  return c != EOF || !linia.empty();
}

const Nom* nom_de(const std::string& clau) {
  for (const Nom& n : kNoms)
    if (es(clau, n.nom)) return &n;
  return nullptr;
}

}  // namespace

bool llegir_configuracio(const char* fitxer) {
  std::FILE* f = nullptr;
  if (file_open_read(fitxer, &f) != FileOpen::ok) return false;  // an ordinary file only: never waits
  int numero = 0;
  long llegits = 0;
  for (std::string linia; llegir_linia(f, linia, llegits);) {
    ++numero;
    linia = retallat(linia.substr(0, linia.find('#')));
    if (linia.empty()) continue;
    const auto igual = linia.find('=');
    const std::string clau = retallat(linia.substr(0, igual));
    const Nom* n = nom_de(clau);
    const int valor = igual == std::string::npos ? -1 : valor_de(retallat(linia.substr(igual + 1)));
    if (n == nullptr)
      std::fprintf(stderr,
                   "quilm: %s:%d: \"%s\" is no setting (keyboard, show-tried, mute, speak, accents); the "
                   "line is ignored\n",
                   fitxer, numero, cp850::printable(linia).c_str());
    else if (valor < 0)
      std::fprintf(stderr, "quilm: %s:%d: \"%s\" is to be set to yes or no; the line is ignored\n", fitxer,
                   numero, n->nom);
    else
      comoditats.*n->camp = valor == 1;
  }
  std::fclose(f);
  return true;
}

void triar_opcions(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (a[0] != '-') continue;
    if (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0) {
      std::fputs(kUs, stdout);
      std::fflush(stdout);
      dos_exit(0);
    }
    if (std::strcmp(a, "--version") == 0) {
      std::puts("quilm " QUILM_VERSION);
      std::fflush(stdout);
      dos_exit(0);
    }
    bool conegut = false;
    for (const Nom& n : kNoms)
      if (std::strncmp(a, "--", 2) == 0 && std::strcmp(a + 2, n.nom) == 0)
        comoditats.*n.camp = conegut = true;
    if (!conegut) {
      std::fprintf(stderr, "quilm: unknown option \"%s\" (quilm --help lists them)\n", a);
      std::fflush(stderr);
      dos_exit(2);
    }
  }
  if (comoditats.parla) comoditats.teclat = true;  // spoken play is played from the keyboard
  veu_activar(comoditats.parla);
  noms_amb_accents = comoditats.accents;
}
