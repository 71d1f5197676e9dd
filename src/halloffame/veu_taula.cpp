// Spoken play at the hall of fame: the sentences of the name entry and of the question, in the
// player's language, and the table read on F2.
#include "halloffame/veu_taula.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "halloffame/llibre.h"
#include "platform/dos/cp850.h"
#include "toolkit/varis.h"
#include "veu/servei.h"

namespace {

constexpr int kF2 = 60;

struct Texts {
  const char* nom;        // the name entry: the row
  const char* esborrat;   // a character taken back
  const char* entrat;     // the name entered
  const char* sense_nom;  // ... none
  const char* taula;      // the hall of fame, read on request
  const char* fila;       // one of its rows: the place, the name, the points
  const char* taula_buida;
  const char* pregunta;  // the play-again question and its keys
};
const Texts kTexts[2] = {
    {"Entres a la taula dels millors, a la fila %d. Escriu el teu nom i prem Retorn.", "Esborrada: %s.",
     "El teu nom: %s.", "No has escrit cap nom.", "Els 10 millors.", "%d: %s, %s punts.",
     "La taula és buida."_cp,
     "Vols tornar a jugar? S o Retorn: sí. N o Escape: no. F2: la taula dels millors."_cp},
    {"Entras en la tabla de los mejores, en la fila %d. Escribe tu nombre y pulsa Intro.", "Borrada: %s.",
     "Tu nombre: %s.", "No has escrito ningún nombre."_cp, "Los 10 mejores.", "%d: %s, %s puntos.",
     "La tabla está vacía."_cp,
     "¿Quieres volver a jugar? S o Intro: sí. N o Escape: no. F2: la tabla de los mejores."_cp},
};
const Texts& text() { return kTexts[llengua]; }

std::string sense_espais(const char* s, std::size_t n) {
  std::string r(s, strnlen(s, n));
  while (!r.empty() && r.back() == ' ') r.pop_back();
  while (!r.empty() && r.front() == ' ') r.erase(0, 1);
  return r;
}

// One %d or %s filled in, as the texts above have them.
template <typename... A>
std::string format(const char* f, A... a) {
  char buf[512];
  std::snprintf(buf, sizeof buf, f, a...);
  return buf;
}

void respondre(const std::string& s) { dir(s, llengua, Dit::kResposta); }

// F2 at the question: the table as it stands, row by row.
void resposta_taula(int codi) {
  if (codi != kF2) return;
  std::string s = text().taula;
  bool alguna = false;
  for (int i = 0; i < 10; ++i) {
    const std::string nom = sense_espais(arxiu[i].nom, sizeof arxiu[i].nom);
    const std::string punts = sense_espais(arxiu[i].punts, sizeof arxiu[i].punts);
    if (nom.empty()) continue;  // a row nobody has played for
    s += " " + format(text().fila, i + 1, nom.c_str(), punts.c_str());
    alguna = true;
  }
  if (!alguna) s += std::string(" ") + text().taula_buida;
  respondre(s);
}

}  // namespace

void dir_entrada_nom(int posicio) {
  veu_respondre(nullptr);
  dir(format(text().nom, posicio + 1), llengua);
}

void dir_caracter(char c) { respondre(nom_de(c, llengua)); }

void dir_esborrat(char c) { respondre(format(text().esborrat, nom_de(c, llengua).c_str())); }

void dir_nom_entrat(const char* nom) {
  const std::string n = sense_espais(nom, std::strlen(nom));
  respondre(n.empty() ? std::string(text().sense_nom) : format(text().entrat, n.c_str()));
}

void dir_pregunta() {
  if (!veu_activa()) return;
  veu_respondre(resposta_taula);
  dir(text().pregunta, llengua);
}
