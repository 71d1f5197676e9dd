// The finished game told to the machine: what a class keeps of each game.
#include "game/informe.h"

#include <cstring>

#include "game/torvik.h"
#include "halloffame/llibre.h"
#include "platform/dos/dos.h"
#include "platform/dos/partida.h"

namespace {
char provades[201] = "";  // the letters clicked; a game that long is cut
int n_provades = 0;
std::int32_t inici = 0;
}  // namespace

void iniciar_informe() {
  n_provades = 0;
  provades[0] = 0;
  nom_entrat[0] = 0;
  inici = dos_time();
}

void anotar_lletra(char l) {
  if (n_provades >= static_cast<int>(sizeof provades) - 1) return;
  provades[n_provades++] = l;
  provades[n_provades] = 0;
}

void informar_partida() {
  char nom[25];
  std::memcpy(nom, nom_entrat, sizeof nom);
  for (int i = static_cast<int>(std::strlen(nom)) - 1; i >= 0 && nom[i] == ' '; --i) nom[i] = 0;
  PartidaAcabada p{};
  p.nom = nom;
  p.tema = nom_fitxer_tema(activitat);
  p.resposta = paraula;
  p.provades = provades;
  p.catala = llengua == kCatala;
  p.guanyada = angle + angle1 < 360;
  p.pista = ajut == 2;  // the clue asked for (the end of a game shows it in any case)
  p.punts = 100 * puntc + 10 * puntd + puntu;
  const std::int32_t ara = dos_time();
  p.segons = ara > inici ? static_cast<int>(ara - inici) : 0;
  dos_game_finished(p);
}
