// The import rules: what a vocabulary (a KVTML file, a word list, a UTF-8 theme file) becomes as a
// theme file of the game (in UTF-8, or in code page 850 with CR LF line ends), and the report of
// what changed.
// No XML here: the native tool reads KVTML with Expat (kvtml.h), the browser page with its own
// parser, and both hand the same Vocabulari to these rules.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "game/regles.h"
#include "themetool/missatges.h"

namespace tema {

inline constexpr std::size_t kMidaMaxima = kMidaTema;  // bytes of an input read at most: the game's bound
inline constexpr int kEntradesMax = 10000;             // entries kept from one input
inline constexpr std::size_t kLlenguesMax = 100;       // languages, and translations of an entry

// One translation of an entry: its text (the answer) and its comment (the clue), UTF-8.
struct Traduccio {
  std::string id;
  std::string text, comentari;
};

struct Vocabulari {
  std::string titol;  // UTF-8; empty when the file has none
  struct Identificador {
    std::string id, locale;
  };
  std::vector<Identificador> llengues;           // in file order
  std::vector<std::vector<Traduccio>> entrades;  // each entry's translations
  std::vector<std::string> ids;                  // each entry's id
  int entrades_de_mes = 0;                       // entries beyond kEntradesMax, not kept
};

// An answer and its clue, UTF-8, before the rules.
struct Entrada {
  std::string resposta, pista;
  std::string lloc;  // how reports name it: its id in a KVTML file, its line in a list or theme file
  int linia = 0;     // its line in a list or theme file, 0 for KVTML
};

// How a theme file is written: UTF-8 after a byte-order mark with LF line ends, which the game
// reads and today's editors show; or code page 850 with CR LF, as the DOS program read them.
enum class Codificacio { utf8, cp850 };

struct Resultat {
  std::string tvk;                // the theme file's bytes; empty when nothing can be imported
  std::string locale;             // the locale code of the vocabulary's language taken, if it has one
  int respostes = 0;              // pairs written
  std::string descripcio;         // as written, UTF-8
  std::vector<Troballa> informe;  // what was changed, skipped or could not be done
};

// The translation id of `llengua` (a locale code, matched case-insensitively on the whole code or
// on its part before "_" or "-"), or of the first language (identifier "0", else the first
// identifier, else the first translation of the first entry) when `llengua` is empty. False, with
// an error in `informe`, when the file has no such language.
bool triar_llengua(const Vocabulari& v, std::string_view llengua, std::string& id,
                   std::vector<Troballa>& informe);

// The entries of a vocabulary in the language `id`; an entry without that translation is kept
// empty, so that the import reports it skipped under its number.
std::vector<Entrada> entrades_de(const Vocabulari& v, std::string_view id);

// A word list: one answer a line, an optional clue after a tab; blank lines are skipped, and so
// are lines starting with #, but the first of them before any answer is the list's description
// (`titol`, its #s and spaces taken off; empty when there is none). Its bytes are UTF-8 or code
// page 850 by the game's rule for theme files.
std::vector<Entrada> llegir_llista(std::string_view bytes, std::string& titol,
                                   std::vector<Troballa>& informe);

// A theme file read as the game reads it (Ctrl-Z, carriage returns, UTF-8 by the game's rule),
// its lines whole: the description and the pairs, in UTF-8.
std::vector<Entrada> llegir_tvk(std::string_view bytes, std::string& titol, std::vector<Troballa>& informe);

// True when the bytes start with a UTF-16 byte-order mark (FF FE little-endian, FE FF big-endian),
// as the editors of Windows write "Unicode" text.
bool es_utf16(std::string_view bytes);

// UTF-16 bytes after their byte-order mark as UTF-8; an unpaired surrogate or a last odd byte
// becomes U+FFFD, which the import then reports dropped.
std::string utf16_a_utf8(std::string_view bytes);

// The theme file of a title and entries; `tija` (the input's file name without its folder and
// extension) is the description when the title is empty. Every text is converted to code page
// 850 whatever the output's encoding, so that a UTF-8 file reads back as the code page 850 one.
Resultat importar(std::string_view titol, const std::vector<Entrada>& entrades, std::string_view tija,
                  Codificacio codificacio = Codificacio::utf8);

// A vocabulary in the language `llengua` (empty: the first), by the rules above.
Resultat importar(const Vocabulari& v, std::string_view llengua, std::string_view tija,
                  Codificacio codificacio = Codificacio::utf8);

// The output file name for an input's stem: ASCII capitals, digits, "_" and "-", at most 13
// characters (what the chooser shows, nom_al_selector), cut where a word ends when one can be
// ("professions_parts": PROFESSIONS), and ".TVK". When `ocupat` refuses it (the chooser would
// show another theme of the folder under the same name), the first of NAME2, NAME3 ... that it
// takes, the digits within the 13.
std::string nom_sortida(std::string_view tija, const std::function<bool(const std::string&)>& ocupat = {});

// The output file name of an imported theme, by nom_sortida: from its description (UTF-8), so
// that the chooser shows what the theme is about (a vocabulary's title "Capitales del mundo":
// CAPITALES_DEL, not its file name WORLDCAPITALS); from `tija` when the description gives no
// letter or digit for a name.
std::string nom_de_tema(std::string_view descripcio, std::string_view tija,
                        const std::function<bool(const std::string&)>& ocupat = {});

// The browser's hand-over of a parsed KVTML file, one record a line of fields split by \x1F,
// records split by \x1E: "T title", "L id locale", "E id" (a new entry), "X id text comment".
Vocabulari vocabulari_serialitzat(std::string_view s);

}  // namespace tema
