// The program's spine: the language, the graphics start, the start-up order and the endless
// loop of games, each from the title screen to the play-again question.
#include "game/torvik.h"

#include <cstring>

#include "game/informe.h"
#include "halloffame/llibre.h"
#include "palette/fos2.h"
#include "platform/dos/dos.h"
#include "platform/dos/graphics.h"
#include "toolkit/varis.h"

namespace {

void iniciar_grafics() {
  registerbgifont(sansserif_font);
  if (registerbgidriver(EGAVGA_driver) < 0) problema("", 4);
  int graphdriver = VGA, graphmode = VGAHI;
  initgraph(&graphdriver, &graphmode, "");
  if (graphdriver < 0) problema("", 4);
}

// True when the answer holds at least one letter of the keyboard.
bool te_lletres(const char* p) {
  for (; *p; ++p)
    if (es_lletra(*p)) return true;
  return false;
}

// The non-letters of every board line, at the board's line offsets.
void simbols_del_tauler() {
  const int n = linies_tauler();
  if (n == 1) {
    posar_simbols(paraula, 0);
    return;
  }
  const char* const linies[4] = {text1, text2, text3, text4};
  for (int i = 0; i < n && i < 4; ++i) posar_simbols(linies[i], desplacament_linia(n, i));
}

void una_partida() {
  nova_partida();
  presentacio();
  mostrar_ratoli();
  triar_tema();
  aturar_ratoli();
  alliberar(kZonaTitol);
  recuperar(kZonaMig);
  alliberar(kZonaMig);
  busca();
  if (descrip[0] == 0) {
    recuperar(kZonaAjuda);
    alliberar(kZonaAjuda);
  }
  mostrar_ratoli();
  posar_ratlles(234, paraula);
  temps_inicial = dos_time();
  iniciar_informe();
  simbols_del_tauler();
  esborra_ratoli_clic();
  const bool amb_lletres = te_lletres(paraula);
  jugar();
  final_partida();
  puntuacio_final();
  // An answer with nothing to guess earns nothing.
  if (!amb_lletres) puntc = puntd = puntu = 0;
  obrir_papir();
  actualitzar_llibre("LETRAS", puntc, puntd, puntu);
  informar_partida();
  if (seguir_jugant(comoditats.teclat) == 0) agraiment(kReferencia, dos_program_name());
  fonalnegre();
}

}  // namespace

// The language word is the first argument that does not begin with "--": "CAT" in any case is
// Catalan; anything else, or nothing, Castilian.
void triar_llengua(int argc, char** argv) {
  llengua = kCastella;
  int n = 1;
  while (n < argc && std::strncmp(argv[n], "--", 2) == 0) ++n;
  if (n >= argc) return;
  const char* paraula = argv[n];
  char arg[8] = {};
  std::size_t i = 0;
  for (; paraula[i] && i < sizeof arg - 1; ++i) {
    const char c = paraula[i];
    arg[i] = majuscula_az(c);
  }
  if (paraula[i] == 0 && std::strcmp(arg, "CAT") == 0) llengua = kCatala;
}

void puntuacio_final() {
  const int p = 100 * puntc + 10 * puntd + puntu;
  int s = angle + angle1 >= 360 ? 0 : p + 360 - angle - angle1;
  if (s < 0) s = 0;
  puntc = s / 100;
  puntd = (s % 100) / 10;
  puntu = s % 10;
}

void torvik_main(int argc, char** argv) {
  llegir_configuracio("quilm.conf");
  triar_opcions(argc, argv);
  triar_llengua(argc, argv);
  dos_set_window(t[kNomJoc][llengua], "org.quilm.quilm");  // the class of the one desktop entry
  if (comoditats.silenci) dos_set_muted(true);
  iniciar_grafics();
  dos_srand(static_cast<unsigned>(dos_time()) & 0xFFFFu);
  negre();
  saber_activitat();
  quants();
  obrir_o_crear("LETRAS");
  activar_ratoli();
  for (;;) una_partida();
}
