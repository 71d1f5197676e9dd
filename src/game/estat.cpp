// The game's shared state and its constant tables: texts, letters, the answer and the
// bookkeeping of a game, the theme list.
#include <cstring>

#include "game/torvik.h"
#include "platform/dos/cp850.h"

const char* const t[kFilesText][2] = {
    {"LLETRES", "LETRAS"},
    {"Ajuda", "Ayuda"},
    {"Prem qualsevol tecla", "Pulsa cualquier tecla"},
    {"per començar. Sort!"_cp, "pera empezar. ¡Suerte!"_cp},
    {"Punts", "Puntos"},
    {"Prem una tecla ...", "Pulsa una tecla ..."},
    {"Només es poden demanar dues vocals"_cp, "Sólo se pueden pedir dos vocales"_cp},
    {"mentres quedin consonants per sortir.", "mientras queden consonantes por salir."},
};

char paraula[90];
char descrip[200];
char titol[200];
char text1[90], text2[90], text3[90], text4[90];
char paraula_bis[200];
int tecles_preses = 0;
int total = 0;
int consonant = 0;
int vocal = 0;
int v_a = 0, v_e = 0, v_i = 0, v_o = 0, v_u = 0;
int v_t = 0;
int no_seguir = 1;
int valor_de_lletres = 0;
int angle = 0, angle1 = 0;
int ajuda = 1;
int ajut = 1;
int puntc = 0, puntd = 0, puntu = 0;
std::int32_t temps_inicial = 0, temps_actual = 0;

void nova_partida() {
  std::memset(paraula_bis, ' ', sizeof paraula_bis);
  tecles_preses = 0;
  total = 0;
  v_t = 0;
  puntc = puntd = puntu = 0;
  ajuda = 1;
  ajut = 1;
  angle = 0;
  angle1 = 0;
}

char* miss_activ[100];
int max_activitat = 0;
std::int64_t quants_seleccio[100];
int activitat = 0;
