// The speech service: the two kinds of text, the parts of a text, the names of characters and
// the answerer of the keys that ask, over the machine's speech.
#include "veu/servei.h"

#include <cstring>

#include "platform/dos/cp850.h"
#include "platform/dos/speech.h"

namespace {

bool activa = false;
std::string parts;  // what veu_afegir has gathered
Responedor responedor = nullptr;

// The letters of the keys (as the board has them) and their names.
constexpr char kLletres[] =
    "ABC\x80"
    "DEFGHIJKLMN\xA5OPQRSTUVWXYZ";
const char* const kNomLletra[28][2] = {
    {"a", "a"},
    {"be", "be"},
    {"ce", "ce"},
    {"ce trencada", "ce cedilla"},
    {"de", "de"},
    {"e", "e"},
    {"efa", "efe"},
    {"ge", "ge"},
    {"hac", "hache"},
    {"i", "i"},
    {"jota", "jota"},
    {"ca", "ka"},
    {"ela", "ele"},
    {"ema", "eme"},
    {"ena", "ene"},
    {"enya", "eñe"_cp},
    {"o", "o"},
    {"pe", "pe"},
    {"cu", "cu"},
    {"erra", "erre"},
    {"essa", "ese"},
    {"te", "te"},
    {"u", "u"},
    {"ve", "uve"},
    {"ve doble", "uve doble"},
    {"ics", "equis"},
    {"i grega", "i griega"},
    {"zeta", "zeta"},
};
// The signs an answer or a name may show.
struct Signe {
  char c;
  const char* nom[2];
};
const Signe kSignes[] = {
    {' ', {"espai", "espacio"}},
    {'\'', {"apòstrof"_cp, "apóstrofo"_cp}},
    {'-', {"guió"_cp, "guion"}},
    {'.', {"punt", "punto"}},
    {',', {"coma", "coma"}},
    {'\xFA', {"punt volat", "punto volado"}},
    {'_', {"ratlla baixa", "guion bajo"}},
};

// A key has reached the key buffer: an extended key (0, scan code) is the answerer's.
void tecla_premuda(const unsigned char* codis, int n) {
  if (responedor && n == 2 && codis[0] == 0) responedor(codis[1]);
}

}  // namespace

void veu_activar(bool si) {
  activa = si;
  responedor = nullptr;
  parts.clear();
  dos_on_key(si ? tecla_premuda : nullptr);
}

bool veu_activa() { return activa; }

void dir(const std::string& cp850, int en, Dit tipus) {
  if (activa && !cp850.empty()) dos_say(cp850.c_str(), en == 0 ? "ca" : "es", tipus == Dit::kResposta);
}

void veu_afegir(const char* cp850) {
  if (!activa) return;
  // A line of hyphens under a heading says nothing.
  if (std::strspn(cp850, "- ") == std::strlen(cp850)) return;
  std::string s = cp850;
  while (!s.empty() && s.front() == ' ') s.erase(0, 1);
  if (!parts.empty()) parts += ' ';
  parts += s;
}

void veu_dir(int en, Dit tipus) {
  dir(parts, en, tipus);
  parts.clear();
}

std::string nom_de(char c, int en) {
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (c == '\x87') c = '\x80';  // ç
  if (c == '\xA4') c = '\xA5';  // ñ
  if (c != 0)
    if (const char* p = std::strchr(kLletres, c)) return kNomLletra[p - kLletres][en];
  for (const Signe& s : kSignes)
    if (s.c == c) return s.nom[en];
  return std::string(1, c);
}

void veu_respondre(Responedor r) { responedor = r; }
