// The rules the game applies to a theme file, as pure functions: which files are themes, the
// chooser's name, how a line is read and cut, the upper-casing, which characters are keys, the
// board's layout and line offsets, the clue's cut and its small font. The game plays by them,
// and quilm-theme checks and imports themes by the same ones. Texts are code page 850.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// --- Files and the chooser --------------------------------------------------------------------
inline constexpr int kMaxTemes = 100;  // themes the chooser lists
inline constexpr int kNomTema = 13;    // characters of a theme's name in the chooser

// A file name the chooser takes (an ordinary file besides): not hidden, ending in .TVK in any case.
bool es_nom_de_tema(std::string_view nom);
// A host file name in code page 850: from UTF-8 when it is valid UTF-8, else as it stands.
std::string nom_cp850(std::string_view nom);
// The name the chooser shows for a theme's file name: the stem, in code page 850, cut to
// kNomTema, a to z in capitals.
std::string nom_al_selector(std::string_view fitxer);

// What is read of a theme file at most: its first 16 MiB (the bytes after them are not read, as
// after a Ctrl-Z). No real theme comes near; a line or a file of any length costs no more.
inline constexpr std::size_t kMidaTema = std::size_t{16} << 20;

// --- Lines ------------------------------------------------------------------------------------
// Reading limits of the three kinds of line, and what the cleaning keeps of each.
inline constexpr int kLimitTitol = 198, kTitolMax = 80;
inline constexpr int kLimitParaula = 98, kParaulaMax = 80;
inline constexpr int kLimitDescrip = 179, kDescripMax = 150;
inline constexpr int kCopiaParaula = 89;   // what the answer's buffer (paraula) takes of its line
inline constexpr char kFiDeText = '\x1A';  // Ctrl-Z: the text ends at the first one

// One line of a theme's text as text mode gives it: carriage returns dropped, ended after its
// line feed or at the end; at most `limit` characters kept, the rest of the line skipped.
// `seguent()` gives the next character, or -1 at the end. False when no line is left (`linia`
// then unchanged).
template <typename Seguent>
bool llegir_linia(Seguent&& seguent, std::string& linia, std::size_t limit) {
  int c;
  do c = seguent();
  while (c == '\r');
  if (c < 0) return false;
  linia.clear();
  for (; c >= 0 && c != '\n'; c = seguent())
    if (c != '\r' && linia.size() < limit) linia += static_cast<char>(c);
  return true;
}

// The cleaning (matar_espais) of a line read with `limit`: up to its first NUL, cut to
// `longitud`, trailing spaces dropped.
std::string netejar(std::string_view linia, int limit, int longitud);
// A letter a to z in capitals; any other character as it is.
char majuscula_az(char c);
// A theme's description, answer and clue as the game shows them, from their lines as read.
std::string titol_de(std::string_view linia);
std::string resposta_de(std::string_view linia);  // in capitals (a to z only)
std::string pista_de(std::string_view linia);

// --- Keys -------------------------------------------------------------------------------------
// The keys of the board: A B C Ç D ... M in the top row, N Ñ O ... Z in the bottom one.
extern const char* const lletra[28];
// The index in lletra of the key of character c (14 * row + column), or -1 when c has no key.
int index_lletra(char c);
inline bool es_lletra(char c) { return index_lletra(c) >= 0; }

// --- The board --------------------------------------------------------------------------------
inline constexpr int kLiniaTauler = 19;  // characters of a board line
inline constexpr int kLiniesTauler = 4;

// An answer laid out on the board: lines of at most 19 characters, each cut at its last space at
// index 19 or below (which is not shown), or after its 19th character when there is none; on up
// to four lines, the fourth losing what it cannot hold.
struct Tauler {
  std::vector<std::string> linies;          // 1 to 4
  std::size_t fi = std::string_view::npos;  // where the answer is cut (its tail lost), or npos
  std::string perdut;                       // that tail
  std::vector<std::string> tallades;        // words cut in the middle
};
Tauler disposar(std::string_view resposta);
// The vertical offset of line `i` of a board of `linies` lines.
int desplacament_linia(int linies, int i);

// --- The score ------------------------------------------------------------------------------
// A letter found is counted up in kPassosLletra steps of valor_de_lletra(d) points, d being the
// answer's distinct letters; the most a won game scores is those points for every letter plus
// the whole disc's 360 degrees, and a lost game scores 0.
inline constexpr int kPassosLletra = 5;
inline int valor_de_lletra(int diferents) { return diferents > 0 ? 50 / diferents : 0; }
int puntuacio_maxima(std::string_view resposta);

// --- The clue ---------------------------------------------------------------------------------
inline constexpr int kPistaLlarga = 75;  // a clue this long takes two lines
inline constexpr int kAmplePista = 600;  // wider than this in the stroked font: the small font

// Where a clue is cut: in two lines from kPistaLlarga characters, at the last space, comma or
// hyphen at index 75 or below (not shown), or after the 75th character when there is none.
struct TallPista {
  bool dues_linies = false;
  std::size_t fi1 = 0, inici2 = 0;  // the first line ends at fi1, the second starts at inici2
  bool amb_marca = false;           // cut at a mark (the character at fi1), not inside a word
};
TallPista tallar_pista(std::string_view pista);
// Whether a clue `ample` pixels wide in the stroked font at size 3 is shown in the small font.
inline bool pista_petita(int ample) { return ample > kAmplePista; }
