// The help screen: two pages in Castilian, how to play and how to write a theme file.
#include "game/torvik.h"
#include "game/veu.h"
#include "palette/fos2.h"
#include "platform/dos/cp850.h"
#include "platform/dos/dos.h"
#include "platform/dos/graphics.h"
#include "toolkit/varis.h"

namespace {

// Shows the help as two fixed pages of text on the graphics screen, each held until a key is
// pressed. A page is a constant array of rows, and each row carries its own height and colour.
// ayuda() takes the mouse off the screen, then draws and waits twice. While a page is drawn, its
// rows are also gathered for the voice, which gets them once the last row is on the screen.
struct Linia {
  int y;  // vertical centre
  int color;
  const char* text;
};

// All rows start at the same x, so the prompt in the last row is pushed to the right by its
// leading spaces.
constexpr Linia kPagina1[] = {
    {20, 13, "Descripción general:"_cp},
    {30, 13, "--------------------"},
    {60, 15, "Este programa es una versión para ordenador del conocido juego del ahorcado."_cp},
    {80, 15, "Se acompaña de algunos archivos de temas, todos ellos con la extensión TVK."_cp},
    {100, 15, "Es muy probable que con el tiempo desee disponer de más temas para jugar:"_cp},
    {120, 15, "cualquiera puede escribirlos con EDIT, el editor de textos del MS-DOS, tal"},
    {140, 15, "como se explica más adelante, en la segunda página de esta ayuda. Así podrá"_cp},
    {160, 15, "ampliar el juego con tantos temas nuevos como quiera."},
    {190, 13, "Como se juega:"},
    {200, 13, "--------------"},
    {230, 15, "Una vez elegido el tema con las flechas, pulse cualquier tecla para empezar."},
    {250, 15, "El programa elige al azar una de las soluciones del archivo escogido y"},
    {270, 15, "muestra unos guiones que indican la posición y el número de sus letras."_cp},
    {290, 15, "Las letras se eligen con el ratón, pulsando sobre las teclas de la pantalla."_cp},
    {310, 15, "Cada letra acertada da puntos; cada letra equivocada supone una penalización."_cp},
    {330, 15, "El tiempo de que dispone depende del número de letras de la solución oculta."_cp},
    {350, 15, "Durante la partida dispone de una 'ayuda': una pista decisiva para acertar."},
    {370, 15, "Pero la ayuda tiene un precio: a partir de ese momento el tiempo corre más"_cp},
    {390, 15, "deprisa y el círculo de penalización se llena antes."_cp},
    {460, 15, "                                       (pulse cualquier tecla para continuar)"},
};

// The limits quoted to the player must agree with the program: 100 files is the size of miss_activ
// and quants_seleccio in estat.cpp, so a change there needs a change here.
constexpr Linia kPagina2[] = {
    {20, 13, "Como crear un nuevo tema:"},
    {30, 13, "-------------------------"},
    {60, 15, "Tome como ejemplo cualquiera de los archivos de temas que se acompañan (los"_cp},
    {80, 15, "que tienen la extensión TVK) y, con el editor de textos del MS-DOS, cree un"_cp},
    {100, 15, "archivo con la misma disposición. La primera línea debe contener una breve"_cp},
    {120, 15, "descripción del tema, la que se verá en la pantalla de presentación, de"_cp},
    {140, 15, "como máximo 80 caracteres. Esta descripción es optativa, si decide no ponerla"_cp},
    {160, 15, "deje en blanco la primera línea. Las preguntas van en las líneas siguientes."_cp},
    {180, 15, "Primero la solución en MAYUSCULAS, con una longitud máxima de 19 letras. Esta"_cp},
    {200, 15, "solución puede ser también una frase, con espacios entre las palabras."_cp},
    {220, 15, "En la línea siguiente escriba la 'pista' (la ayuda) que le parezca necesaria"_cp},
    {240, 15, "para adivinar la solución o, al menos, para acercarse a ella. Esta des-"_cp},
    {260, 15, "cripción es optativa y no debe ocupar más de 150 caracteres. Si decide no poner-"_cp},
    {280, 15, "la, deje la línea en blanco. Ponga tantas preguntas como desee, cada una en"_cp},
    {300, 15, "dos líneas, solución y pista, y guarde el archivo con el nombre que quiera,"_cp},
    {320, 15, "pero siempre con la extensión TVK."_cp},
    {340, 15, "El programa es capaz de reconocer hasta 100 archivos distintos."},
    {460, 15, "                                       (pulse cualquier tecla para continuar)"},
};

// N is deduced from the array, so rows can be added to either page without keeping a count.
template <int N>
void escriure_pagina(const Linia (&pagina)[N]) {
  ii_pantalla();
  // Font and justification are shared drawing state, and the game screen uses a larger centred
  // font, so each page sets its own. CENTER_TEXT makes y the middle of a row.
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
  settextjustify(LEFT_TEXT, CENTER_TEXT);
  for (const Linia& l : pagina) {
    setcolor(l.color);
    outtextxy(5, l.y, l.text);
    veu_afegir(l.text);
  }
  veu_dir(kCastella);  // the help is in Castilian
}

// One key turns the page; whatever else was typed meanwhile goes with it.
void esperar_tecla() {
  // The first getch waits; the loop then drains the rest. A cursor or function key arrives as two
  // codes, and the second would otherwise turn the next page at once.
  getch();
  while (kbhit()) getch();
}

}  // namespace

void ayuda() {
  // The mouse stays off through both pages and both waits; the mostrar_ratoli at the end pairs
  // with this call.
  aturar_ratoli();
  escriure_pagina(kPagina1);
  esperar_tecla();
  escriure_pagina(kPagina2);
  esperar_tecla();
  fonalnegre();
  mostrar_ratoli();
}
