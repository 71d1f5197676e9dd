// Spoken play: the sentences of each screen, from the game's state and the texts of t.
#include "game/veu.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "game/torvik.h"
#include "halloffame/llibre.h"
#include "platform/dos/speech.h"

namespace {

// Builds each spoken sentence from the game's globals and the formats of t, then passes it through
// dir_en, the one place that calls dos_say and where silence is kept while the comfort is off.
// Most operations compose and speak in a single call; text written in pieces gathers in parts
// until veu_dir says it. The letters tried and the clue last from one dir_inici_partida to the
// next, so that call must come once paraula and descrip are set and before the first dir_lletra.
constexpr int kF2 = 60, kF3 = 61, kF4 = 62, kF5 = 63;

std::string parts;     // what veu_afegir has gathered
std::string provades;  // the letters tried in this game, in order
std::string pista;     // the clue, kept once shown so that F1 says it again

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

void dir_en(const std::string& s, Llengua en) {
  if (comoditats.parla && !s.empty()) dos_say(s.c_str(), en == kCatala ? "ca" : "es");
}

void dir(const std::string& s) { dir_en(s, llengua); }

// A character as it is said: a letter by its name, a space, a sign by its name, anything else
// as it stands.
std::string nom_de(char c) {
  // Small letters are raised to capitals first, since names are looked up by capital: a typed 'b'
  // is said as B.
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (c == '\x87') c = '\x80';  // ç
  if (c == '\xA4') c = '\xA5';  // ñ
  if (const int i = index_lletra(c); i >= 0) return nom_lletra[i][llengua];
  for (const Signe& s : signe)
    if (s.c == c) return s.nom[llengua];
  return std::string(1, c);
}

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

std::string sense_espais(const char* s, std::size_t n) {
  // strnlen keeps the read inside the field even if it holds no zero.
  std::string r(s, strnlen(s, n));
  while (!r.empty() && r.back() == ' ') r.pop_back();
  return r;
}

}  // namespace

// The conversion to std::string selects the internal overload; passing the pointer on would make
// this function call itself.
void dir(const char* cp850) { dir(std::string(cp850)); }

void veu_afegir(const char* cp850) {
  if (!comoditats.parla) return;
  // A line of hyphens under a heading says nothing.
  if (std::strspn(cp850, "- ") == std::strlen(cp850)) return;
  std::string s = cp850;
  while (!s.empty() && s.front() == ' ') s.erase(0, 1);
  if (!parts.empty()) parts += ' ';
  parts += s;
}

void veu_dir(Llengua en) {
  // Clearing parts afterwards lets the next screen start empty.
  dir_en(parts, en);
  parts.clear();
}

namespace {

std::string frase_del_tema() {
  // With no themes listed, miss_activ has no valid entry to read, so this test comes before
  // nom_del_tema.
  if (max_activitat <= 0) return "";
  std::string s = format(text(kVTema), activitat + 1, max_activitat, nom_del_tema().c_str());
  if (titol[0]) s += std::string(" ") + titol;
  return s;
}

}  // namespace

void dir_titol() { dir(std::string(text(kVTitol)) + " " + frase_del_tema()); }

void dir_tema() { dir(frase_del_tema()); }

bool tecla_de_veu_titol(int codi) {
  if (!comoditats.parla || codi != kF2) return false;
  dir_titol();
  return true;
}

void dir_inici_partida() {
  provades.clear();
  pista.clear();
  // The letters of each word.
  std::vector<int> mides;
  for (const char* p = paraula; *p;) {
    while (*p == ' ') ++p;
    if (!*p) break;
    int n = 0;
    // Only letters count towards a word's length: "L'AVI" is 4.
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
      // Lengths 2, 3 and 4 become "2, 3", then the kVI text, then "4"; kVI must carry its own
      // spaces.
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
  if (!comoditats.parla) return;
  // A letter is kept once, at its first try, however often it is pressed.
  if (provades.find(l) == std::string::npos) provades += l;
  const std::string nom = nom_de(l);
  if (trobada) {
    int vegades = 0;
    for (const char* p = paraula; *p; ++p) vegades += *p == l;
    dir(vegades == 1 ? format(text(kVHiEsUna), nom.c_str()) : format(text(kVHiEs), nom.c_str(), vegades));
    return;
  }
  std::string s = format(text(penalitzacio == 2 ? kVJaHiEs : kVNoHiEs), nom.c_str());
  s += std::string(" ") + text(penalitzacio == 2 ? kVPerdsDues : kVPerdsUna);
  // The disc has not been charged yet, so the coming penalty is subtracted here; calling this
  // after the charge would count it twice.
  s += " " + format(text(kVQueden), desenes_que_queden(penalitzacio));
  dir(s);
}

void dir_vocals() { dir(std::string(text(kVocals1)) + " " + text(kVocals2) + " " + text(kVSeguir)); }

void dir_final_partida() {
  if (!comoditats.parla) return;
  // Won means that no letter of the answer is still hidden; the disc is not consulted.
  bool guanyada = true;
  bool amb_lletres = false;
  for (const char* p = paraula; *p; ++p)
    if (es_lletra(*p)) {
      amb_lletres = true;
      if (!descoberta(*p)) guanyada = false;
    }
  // The score as puntuacio_final() will give it, the digits left as they are.
  const int c = puntc, d = puntd, u = puntu;
  // This overwrites the three digits, so they are saved and put back; otherwise the real final
  // scoring would start from an already final score.
  puntuacio_final();
  // An answer without a single letter is announced with 0 points.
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

void tecla_de_veu(int codi) {
  if (!comoditats.parla) return;
  switch (codi) {
    case kF1:
      // Copied while descrip still holds the clue, because showing it empties descrip; later
      // presses repeat the copy. If both are empty, the player hears that there is no clue.
      if (ajuda != 0 && ajut == 1 && descrip[0]) pista = descrip;
      dir(pista.empty() ? std::string(text(kVSensePista)) : frase_pista(pista));
      break;
    case kF2:
      dir(format(text(kVTauler), lletrejat(false).c_str()));
      break;
    case kF3: {
      std::string llista;
      for (char l : provades) afegir_a(llista, nom_de(l));
      dir(llista.empty() ? std::string(text(kVCapProvada)) : format(text(kVProvades), llista.c_str()));
      break;
    }
    case kF4:
      // No penalty is pending here, so the share is that of the disc as it stands.
      dir(format(text(kVQueden), desenes_que_queden(0)) + " " +
          text(ajut == 2 ? kVTempsDoble : kVTempsNormal));
      break;
    case kF5:
      dir(format(text(kVPunts), punts_ara()));
      break;
    default:
      break;
  }
}

void dir_entrada_nom(int posicio) { dir(format(text(kVNom), posicio + 1)); }

void dir_caracter(char c) { dir(nom_de(c)); }

void dir_esborrat(char c) { dir(format(text(kVEsborrat), nom_de(c).c_str())); }

void dir_pregunta() { dir(text(kVPregunta)); }

void tecla_de_veu_taula(int codi) {
  if (!comoditats.parla || codi != kF2) return;
  std::string s = text(kVTaula);
  bool alguna = false;
  for (int i = 0; i < 10; ++i) {
    // A blank row is all spaces and trims to an empty name, which the loop then skips.
    const std::string nom = sense_espais(arxiu[i].nom, sizeof arxiu[i].nom);
    // Scores are right-aligned, so the padding in front goes too: " 75" is said as "75".
    std::string punts = sense_espais(arxiu[i].punts, sizeof arxiu[i].punts);
    while (!punts.empty() && punts.front() == ' ') punts.erase(0, 1);
    if (nom.empty()) continue;  // a row nobody has played for
    s += " " + format(text(kVFila), i + 1, nom.c_str(), punts.c_str());
    alguna = true;
  }
  if (!alguna) s += std::string(" ") + text(kVTaulaBuida);
  dir(s);
}

void dir_que_fer() { dir(text(kVQueFer)); }
