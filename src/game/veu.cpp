// Spoken play: the sentences of each screen, from the game's state and the texts of t.
#include "game/veu.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "game/torvik.h"

namespace {

// Builds each spoken sentence from the game's globals and the formats of t, then passes it through
// dir_en, the one place that calls dos_say and where silence is kept while the comfort is off.
// Most operations compose and speak in a single call; text written in pieces gathers in parts
// until veu_dir says it. The letters tried and the clue last from one dir_inici_partida to the
// next, so that call must come once paraula and descrip are set and before the first dir_lletra.
constexpr int kF2 = 60, kF3 = 61, kF4 = 62, kF5 = 63;

std::string provades;  // the letters tried in this game, in order
std::string pista;     // the clue, kept once shown so that F1 says it again
int avisos = 0;        // the points of the disc already told in this game

const char* text(FilaText f) { return t[f][llengua]; }

// Arguments must match the conversions of the chosen row of t in both languages, and strings go in
// as c_str(). A result over 1023 characters is cut short.
std::string format(const char* f, ...) {
  char buf[1024];
  va_list a;
  va_start(a, f);
  std::vsnprintf(buf, sizeof buf, f, a);
  va_end(a);
  return buf;
}

// News of the screen, and the answer to a key or an action, in the player's language.
void dir(const std::string& s) { dir(s, llengua, Dit::kAvis); }
void respondre(const std::string& s) { dir(s, llengua, Dit::kResposta); }

std::string nom_de(char c) { return nom_de(c, llengua); }

// Items separated by commas.
void afegir_a(std::string& llista, const std::string& item) {
  if (!llista.empty()) llista += ", ";
  llista += item;
}

// Only the first tecles_preses entries of paraula_bis count; what lies beyond them is not read as
// revealed.
bool descoberta(char l) {
  for (int i = 0; i < tecles_preses; ++i)
    if (paraula_bis[i] == l) return true;
  return false;
}

// The answer as the board shows it, or spelt out whole.
std::string lletrejat(bool tot) {
  std::string s;
  for (const char* p = paraula; *p; ++p) {
    // Leading spaces and repeats are skipped, so a double space between words is said once.
    if (*p == ' ' && (p == paraula || p[-1] == ' ')) continue;
    // Signs and spaces are named even when unrevealed. With only L found, "EL SOL" gives blank, L,
    // space, blank, blank, L.
    if (es_lletra(*p) && !tot && !descoberta(*p))
      afegir_a(s, text(kVRatlla));
    else
      afegir_a(s, nom_de(*p));
  }
  return s;
}

// The disc's share left in tenths, a part begun counted whole.
int desenes_que_queden(int penalitzacio) {
  // Each penalty unit is a tenth of the disc, 36 degrees. With angle 50, angle1 36 and one unit,
  // 238 degrees remain, and (238 + 35) / 36 gives 7.
  const int queden = 360 - angle - angle1 - 36 * penalitzacio;
  return queden <= 0 ? 0 : (queden + 35) / 36;
}

// The points of the disc told as it fills: half, three quarters, the last tenth (degrees).
constexpr int kPuntsDelDisc[] = {180, 270, 324};
int punts_passats(int graus) {
  int n = 0;
  for (const int p : kPuntsDelDisc) n += graus >= p;
  return n;
}

// The clue as a sentence of its own.
std::string frase_pista(std::string p) {
  // The full stop keeps the clue apart from any sentence joined after it.
  if (!p.empty() && !std::strchr(".!?", p.back())) p += '.';
  return format(text(kVPista), p.c_str());
}

int punts_ara() { return 100 * puntc + 10 * puntd + puntu; }

std::string nom_del_tema() {
  std::string n = miss_activ[activitat];
  while (!n.empty() && n.back() == ' ') n.pop_back();
  // Only A to Z are lowered after the first character; accented code page 850 letters keep their
  // case.
  for (std::size_t i = 1; i < n.size(); ++i)
    if (n[i] >= 'A' && n[i] <= 'Z') n[i] = static_cast<char>(n[i] - 'A' + 'a');
  return n;
}

std::string frase_del_tema() {
  // With no themes listed, miss_activ has no valid entry to read, so this test comes before
  // nom_del_tema.
  if (max_activitat <= 0) return "";
  std::string s = format(text(kVTema), activitat + 1, max_activitat, nom_del_tema().c_str());
  if (titol[0]) s += std::string(" ") + titol;
  return s;
}

std::string frase_del_titol() { return std::string(text(kVTitol)) + " " + frase_del_tema(); }

void resposta_titol(int codi) {
  if (codi == kF2) respondre(frase_del_titol());
}

// F1 the clue, F2 the board, F3 the letters tried, F4 the disc and the time, F5 the score: what
// the game holds when the key is pressed.
void resposta_joc(int codi) {
  switch (codi) {
    case kF1:
      if (ajuda != 0 && ajut == 1 && descrip[0]) pista = descrip;
      respondre(pista.empty() ? std::string(text(kVSensePista)) : frase_pista(pista));
      break;
    case kF2:
      respondre(format(text(kVTauler), lletrejat(false).c_str()));
      break;
    case kF3: {
      std::string llista;
      for (char l : provades) afegir_a(llista, nom_de(l));
      respondre(llista.empty() ? std::string(text(kVCapProvada)) : format(text(kVProvades), llista.c_str()));
      break;
    }
    case kF4:
      respondre(format(text(kVQueden), desenes_que_queden(0)) + " " +
                text(ajut == 2 ? kVTempsDoble : kVTempsNormal));
      break;
    case kF5:
      respondre(format(text(kVPunts), punts_ara()));
      break;
    default:
      break;
  }
}

}  // namespace

void dir_titol() {
  if (!veu_activa()) return;
  veu_respondre(resposta_titol);
  dir(frase_del_titol());
}

void dir_tema() { respondre(frase_del_tema()); }

bool tecla_de_veu_titol(int codi) { return veu_activa() && codi == kF2; }

void dir_inici_partida() {
  if (!veu_activa()) return;
  veu_respondre(resposta_joc);
  provades.clear();
  pista.clear();
  avisos = 0;
  // The letters of each word.
  std::vector<int> mides;
  for (const char* p = paraula; *p;) {
    while (*p == ' ') ++p;
    if (!*p) break;
    int n = 0;
    for (; *p && *p != ' '; ++p) n += es_lletra(*p);
    mides.push_back(n);
  }
  std::string s;
  if (mides.size() <= 1) {
    const int n = mides.empty() ? 0 : mides[0];
    s = n == 1 ? std::string(text(kVUnaLletra)) : format(text(kVUnaParaula), n);
  } else {
    std::string llista;
    for (std::size_t i = 0; i < mides.size(); ++i) {
      if (i > 0) llista += i + 1 == mides.size() ? text(kVI) : ", ";
      llista += std::to_string(mides[i]);
    }
    s = format(text(kVParaules), static_cast<int>(mides.size()), llista.c_str());
  }
  std::string vistos;
  for (const char* p = paraula; *p; ++p)
    if (*p != ' ' && !es_lletra(*p)) afegir_a(vistos, nom_de(*p));
  if (!vistos.empty()) s += " " + format(text(kVJaEsVeu), vistos.c_str());
  s += std::string(" ") + text(kVTeclesJoc);
  if (descrip[0]) s += text(kVTeclaPista);
  dir(s);
}

void dir_lletra(char l, bool trobada, int penalitzacio) {
  if (!veu_activa()) return;
  if (provades.find(l) == std::string::npos) provades += l;
  const std::string nom = nom_de(l);
  if (trobada) {
    int vegades = 0;
    for (const char* p = paraula; *p; ++p) vegades += *p == l;
    respondre(vegades == 1 ? format(text(kVHiEsUna), nom.c_str())
                           : format(text(kVHiEs), nom.c_str(), vegades));
    return;
  }
  std::string s = format(text(penalitzacio == 2 ? kVJaHiEs : kVNoHiEs), nom.c_str());
  s += std::string(" ") + text(penalitzacio == 2 ? kVPerdsDues : kVPerdsUna);
  s += " " + format(text(kVQueden), desenes_que_queden(penalitzacio));
  // The disc said here is not told again as a point of the time.
  avisos = std::max(avisos, punts_passats(angle + angle1 + 36 * penalitzacio));
  respondre(s);
}

void dir_temps() {
  if (!veu_activa()) return;
  const int n = punts_passats(angle + angle1);
  if (n <= avisos || angle + angle1 >= 360) return;
  avisos = n;
  dir(format(text(kVCompte), desenes_que_queden(0)));
}

void dir_vocals() { dir(std::string(text(kVocals1)) + " " + text(kVocals2) + " " + text(kVSeguir)); }

void dir_vocals_vistes() { respondre(text(kVSeguim)); }

void dir_final_partida() {
  if (!veu_activa()) return;
  bool guanyada = true;
  bool amb_lletres = false;
  for (const char* p = paraula; *p; ++p)
    if (es_lletra(*p)) {
      amb_lletres = true;
      if (!descoberta(*p)) guanyada = false;
    }
  // The score as puntuacio_final() will give it, the digits left as they are.
  const int c = puntc, d = puntd, u = puntu;
  puntuacio_final();
  const int punts = amb_lletres ? punts_ara() : 0;
  puntc = c;
  puntd = d;
  puntu = u;
  std::string s = text(guanyada ? kVGuanyat : kVPerdut);
  s += " " + format(text(kVResposta), lletrejat(true).c_str());
  if (descrip[0]) s += " " + frase_pista(descrip);
  s += " " + format(text(kVPunts), punts);
  s += std::string(" ") + text(kVPremTecla);
  dir(s);
}
