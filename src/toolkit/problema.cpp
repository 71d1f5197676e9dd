// The fatal error screen: leaves graphics, explains on the text screen in the player's
// language why the program cannot go on, waits for a key and ends with status 1.
#include <cstdio>

#include "platform/dos/cp850.h"
#include "platform/dos/dos.h"
#include "platform/dos/graphics.h"
#include "toolkit/varis.h"

namespace {

// The texts of one language. Each piece carries its own line end, but for the one written
// before a file name.
struct Textos {
  const char* capcalera;
  const char* primera;
  const char* arxiu_abans;
  const char* arxiu_despres;
  // The array sizes here are what linies deduces as its N, so a block that gains or loses a line
  // needs only its size changed here and its text changed in both languages.
  const char* ratoli[7];
  const char* memoria[3];
  const char* grafics[2];
  const char* tecla;
};

constexpr const char* kCapcaleraE = "\n                               A T E N C I O N\n\n";
constexpr const char* kCapcaleraC = "\n                               A T E N C I O\n\n";

// Indexed by llengua, 0 Catalan and 1 Castilian, the same order as kCredits and kComiat.
const Textos kTextos[2] = {
    // Catalan
    {
        kCapcaleraC,
        "El programa no pot continuar.\n"_cp,
        "L'arxiu ---> "_cp,
        "no hi és o bé es defectuos.\n"_cp,
        {"El seu ordinador no té ratolí, aquest dispositiu és imprescindible pel\n"_cp,
         "funcionamient d'aquest programa. Si efectivament té ratolí, el driver no\n"_cp,
         "està instal·lat (Comprovi els arxius AUTOEXEC.BAT o CONFIG.SYS). El fet que\n"_cp,
         "tingui el programa Windows instal·lat i que el ratolí funcioni correctament\n"_cp,
         "no és suficient. Per comprovar si el seu ordinador té el driver instal·lat\n"_cp,
         "pot fer una senzilla verificació. Posi en marxa el programa EDIT del MS-DOS,\n"_cp,
         "si té el driver del ratolí instal·lat, el ratolí ha de funcionar.\n"_cp},
        {"El seu ordinador no disposa de prou memòria per executar aquest programa, si\n"_cp,
         "té alguna aplicació en marxa, aturi-la. Amb 640 Kb. de memòria aquest programa\n"_cp,
         "funciona correctament.\n"_cp},
        {"El seu ordinador no disposa de un monitor en color VGA, aquest requisit és\n"_cp,
         "imprescindible pel funcionament d'aquest programa.\n"_cp},
        "Premeu qualsevol tecla per sortir al DOS\n"_cp,
    },
    // Castilian
    {
        kCapcaleraE,
        "El programa no puede continuar.\n"_cp,
        "El archivo ---> "_cp,
        "no existe o bién es defectuoso.\n"_cp,
        {"Su ordenador no dispone de ratón, este dispositivo es imprescindible para el\n"_cp,
         "funcionamiento de este programa. Si efectivamente tiene ratón, el driver no\n"_cp,
         "está instalado. (Compruebe sus archivos AUTOEXEC.BAT o CONFIG.SYS). El hecho\n"_cp,
         "de que tenga el programa Windows instalado y que el ratón funcione correcta-\n"_cp,
         "mente en él, no es suficiente. Para comprobar si tiene el driver instalado, \n"_cp,
         "puede hacer una sencilla verificación. Ponga en marcha el programa EDIT del\n"_cp,
         "MS-DOS, si tiene el driver instalado el ratón debe funcionar con ese programa.\n"_cp},
        {"Su ordenador no dispone de suficiente memoria para ejecutar este programa, si\n"_cp,
         "tiene otras aplicaciones en marcha salga de éllas. Con 640 Kb. de memoria este\n"_cp,
         "programa funciona correctamente.\n"_cp},
        {"Su ordenador no dispone de un monitor en color VGA, este requisito es impres-\n"_cp,
         "cindible para el funcionamiento de este programa.\n"_cp},
        "Pulse cualquier tecla para salir al DOS\n"_cp,
    }};

// The format may hold one or two %s and no other conversion. With one, the default b is passed but
// ignored by snprintf. Neither argument may be null. The result is cut at 511 characters, so a
// very long file name loses its tail instead of running past the buffer.
void escriure(const char* format, const char* a, const char* b = "") {
  char linia[512];
  std::snprintf(linia, sizeof linia, format, a, b);
  text_write(linia);
}

// Each piece already ends in a line end and the format adds a second, so the text comes out with a
// blank line after every line: the seven mouse lines take fourteen rows.
template <int N>
void linies(const char* const (&l)[N]) {
  for (const char* s : l) escriure("%s\n", s);
}

void explicar(const Textos& tx, const char* nom, int numero) {
  escriure("%s", tx.capcalera);
  escriure("%s\n", tx.primera);
  // 1 comes from activar_ratoli when the driver reset gives ax 0, 2 from desar_p when farmalloc
  // gives null, 4 from agraiment when the graphics driver does not register. Any other number,
  // such as 3, shows just the heading, the first sentence and the key prompt.
  switch (numero) {
    case 0:
      // A null name becomes an empty string, since %s must not be given a null pointer.
      escriure("%s%s \n\n", tx.arxiu_abans, nom != nullptr ? nom : "");
      escriure("%s\n", tx.arxiu_despres);
      break;
    case 1:
      linies(tx.ratoli);
      break;
    case 2:
      linies(tx.memoria);
      break;
    case 4:
      linies(tx.grafics);
      break;
    default:
      break;
  }
  escriure("\n\n%s\n\n", tx.tecla);
}

}  // namespace

// Callers rely on this not returning: desar_p goes straight on to getimage with the pointer it has
// just found null. Graphics mode is closed first because the explanation is written to the text
// screen.
void problema(const char* nom, int numero) {
  closegraph();
  clrscr();
  explicar(kTextos[llengua], nom, numero);
  getch();
  clrscr();
  dos_exit(1);
}
