// The fatal error screen: the exact texts of every code in both languages, the key that ends
// it, the text screen left clear and the exit status 1.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/machine.h"
#include "platform/dos/dos.h"
#include "support/support.h"
#include "toolkit/varis.h"

namespace {

// A status still at -1 means that problema returned instead of ending the program.
struct Sortida {
  int status = -1;
  std::string text;
};

// Runs problema on a fresh machine and gathers what it printed along with its exit status. The
// script must supply a key, because the error screen waits for one; the default gives it key 13.
Sortida amb_problema(Llengua l, const char* nom, int numero, const std::string& guio = "key 13",
                     bool grafics = true) {
  testing_support::fresh_machine(guio, grafics);
  llengua = l;
  Sortida s;
  testing::internal::CaptureStdout();
  try {
    problema(nom, numero);
  } catch (const machine::ProgramExit& e) {
    s.status = e.status;
  }
  // Reached by a return and by an exit alike, since the exception is caught above, so capturing is
  // always closed and the text printed before the exit is kept.
  s.text = testing::internal::GetCapturedStdout();
  return s;
}

// The screen is compared as heading, first sentence, body and key prompt joined together, so every
// blank line counts. The constants ending in E are the Spanish parts and those ending in C the
// Catalan ones.
const std::string kCapE = "\n                               A T E N C I O N\n\n";
const std::string kCapC = "\n                               A T E N C I O\n\n";
const std::string kPrimeraE = "El programa no puede continuar.\n\n";
const std::string kPrimeraC = "El programa no pot continuar.\n\n";
const std::string kTeclaE = "\n\nPulse cualquier tecla para salir al DOS\n\n\n";
const std::string kTeclaC = "\n\nPremeu qualsevol tecla per sortir al DOS\n\n\n";

TEST(ToolkitProblema, EveryCodeInBothLanguages) {
  struct Cas {
    Llengua llengua;
    const char* nom;
    int numero;
    // Only the part that depends on the code; the heading, first sentence and prompt are added
    // when comparing.
    std::string cos;
  };
  // Code 0 is the one that prints the name, with a space on each side, so an empty name leaves two
  // spaces in a row. Codes 3, -1, 5 and 32767 have no body, yet they still print the frame, wait
  // for the key and exit with 1.
  const Cas casos[] = {
      {kCastella, "LETRAS", 0, "El archivo ---> LETRAS \n\nno existe o bién es defectuoso.\n\n"},
      {kCatala, "LETRAS", 0, "L'arxiu ---> LETRAS \n\nno hi és o bé es defectuos.\n\n"},
      {kCastella, "", 0, "El archivo --->  \n\nno existe o bién es defectuoso.\n\n"},
      {kCastella, "", 1,
       "Su ordenador no dispone de ratón, este dispositivo es imprescindible para el\n\n"
       "funcionamiento de este programa. Si efectivamente tiene ratón, el driver no\n\n"
       "está instalado. (Compruebe sus archivos AUTOEXEC.BAT o CONFIG.SYS). El hecho\n\n"
       "de que tenga el programa Windows instalado y que el ratón funcione correcta-\n\n"
       "mente en él, no es suficiente. Para comprobar si tiene el driver instalado, \n\n"
       "puede hacer una sencilla verificación. Ponga en marcha el programa EDIT del\n\n"
       "MS-DOS, si tiene el driver instalado el ratón debe funcionar con ese programa.\n\n"},
      {kCatala, "", 1,
       "El seu ordinador no té ratolí, aquest dispositiu és imprescindible pel\n\n"
       "funcionamient d'aquest programa. Si efectivament té ratolí, el driver no\n\n"
       "està instal·lat (Comprovi els arxius AUTOEXEC.BAT o CONFIG.SYS). El fet que\n\n"
       "tingui el programa Windows instal·lat i que el ratolí funcioni correctament\n\n"
       "no és suficient. Per comprovar si el seu ordinador té el driver instal·lat\n\n"
       "pot fer una senzilla verificació. Posi en marxa el programa EDIT del MS-DOS,\n\n"
       "si té el driver del ratolí instal·lat, el ratolí ha de funcionar.\n\n"},
      {kCastella, "", 2,
       "Su ordenador no dispone de suficiente memoria para ejecutar este programa, si\n\n"
       "tiene otras aplicaciones en marcha salga de éllas. Con 640 Kb. de memoria este\n\n"
       "programa funciona correctamente.\n\n"},
      {kCatala, "", 2,
       "El seu ordinador no disposa de prou memòria per executar aquest programa, si\n\n"
       "té alguna aplicació en marxa, aturi-la. Amb 640 Kb. de memòria aquest programa\n\n"
       "funciona correctament.\n\n"},
      {kCastella, "", 4,
       "Su ordenador no dispone de un monitor en color VGA, este requisito es impres-\n\n"
       "cindible para el funcionamiento de este programa.\n\n"},
      {kCatala, "", 4,
       "El seu ordinador no disposa de un monitor en color VGA, aquest requisit és\n\n"
       "imprescindible pel funcionament d'aquest programa.\n\n"},
      {kCastella, "", 3, ""},
      {kCatala, "", 3, ""},
      {kCastella, "", -1, ""},
      {kCatala, "", 5, ""},
      {kCastella, "X", 32767, ""},
  };
  for (const auto& c : casos) {
    const auto s = amb_problema(c.llengua, c.nom, c.numero);
    const bool e = c.llengua == kCastella;
    EXPECT_EQ(s.status, 1);
    // The terminal copy is converted from code page 850: right here means right bytes there.
    EXPECT_EQ(s.text, (e ? kCapE : kCapC) + (e ? kPrimeraE : kPrimeraC) + c.cos + (e ? kTeclaE : kTeclaC))
        << c.llengua << " " << c.numero;
    EXPECT_EQ(machine::state().video.mode, machine::Mode::Text);
    // The captured text was printed before the key, while the cells show the screen as it stood at
    // the exit. ASSERT stops at the first cell that is not blank instead of reporting each one.
    for (auto cell : machine::state().text.cells) ASSERT_EQ(cell, ' ');  // cleared after the key
  }
}

TEST(ToolkitProblema, AnyKeyEndsItEvenBeforeGraphics) {
  // The first script sends a key as two codes, a zero followed by a second one, the way DOS
  // delivers extended keys; the other two send a single code. The last argument starts the machine
  // without graphics.
  for (const char* guio : {"key 0 72", "key 27", "key 65"}) {
    const auto s = amb_problema(kCastella, "", 4, guio, false);
    EXPECT_EQ(s.status, 1) << guio;
    EXPECT_EQ(s.text, kCapE + kPrimeraE +
                          "Su ordenador no dispone de un monitor en color VGA, este requisito es impres-\n\n"
                          "cindible para el funcionamiento de este programa.\n\n" +
                          kTeclaE);
  }
  // Without any key the wait goes on: the replay's script ends first.
  EXPECT_EQ(amb_problema(kCastella, "", 2, "").status, 3);
}

// A file name holding control characters (a theme named with an escape sequence that would
// retitle the terminal and change its colours) reaches the terminal with each of them as "?";
// the text screen's cells keep the bytes as they are.
TEST(ToolkitProblema, ControlCharactersReachTheTerminalAsQuestionMarks) {
  // A hexadecimal escape takes in every hex digit that follows it, so a digit or a letter from A
  // to F placed right after one would change the byte. Here each is followed by a backslash, a
  // bracket or a dot.
  const std::string nom = "\x1b]0;pwned\x07\x1b[31mX\rY\x7f\tZ\x9a.TVK";
  const auto s = amb_problema(kCastella, nom.c_str(), 0);
  EXPECT_EQ(s.status, 1);
  // Six bytes become question marks: both 0x1b, 0x07, the carriage return, 0x7f and the tab. 0x9a
  // is no control character but a letter of code page 850, so it is converted to its accented
  // capital instead.
  EXPECT_EQ(s.text, kCapE + kPrimeraE + "El archivo ---> ?]0;pwned??[31mX?Y??Z\u00dc.TVK \n\n" +
                        "no existe o bi\u00e9n es defectuoso.\n\n" + kTeclaE);
  // A new machine gives an empty text screen, so the string written next starts at the first cell
  // and can be read from there.
  testing_support::fresh_machine("", false);
  testing::internal::CaptureStdout();
  text_write("a\x1b[2Jb\n");
  // The newline is a control character too, but it passes unchanged because it ends the line.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "a?[2Jb\n");
  const auto& cells = machine::state().text.cells;
  // Six cells hold a, 0x1b, [, 2, J and b: the replacement happens on the way to the terminal, not
  // in the screen's own memory.
  EXPECT_EQ(std::string(cells.begin(), cells.begin() + 6), "a\x1b[2Jb");
}

}  // namespace
