// The rules of a theme file, for the game and for quilm-theme.
#include "game/regles.h"

#include "platform/dos/cp850.h"

// The order is the board's: entry 14 * row + column is that key's letter, and index_lletra returns
// the same index. The two escapes are Ç and Ñ in code page 850.
const char* const lletra[28] = {
    "A", "B",    "C", "\x80", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "\xA5", "O", "P",    "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
};

// Compares exact bytes, so a lower-case letter has no key; resposta_de capitalises a to z
// beforehand.
int index_lletra(char c) {
  for (int i = 0; i < 28; ++i)
    if (lletra[i][0] == c) return i;
  return -1;
}

bool es_nom_de_tema(std::string_view nom) {
  // The length test comes first because the suffix pointer below steps back four bytes.
  if (nom.size() < 4 || nom[0] == '.') return false;
  const char* s = nom.data() + nom.size() - 4;
  return s[0] == '.' && (s[1] | 0x20) == 't' && (s[2] | 0x20) == 'v' && (s[3] | 0x20) == 'k';
}

std::string nom_cp850(std::string_view nom) {
  return cp850::valid_utf8(nom) ? cp850::from_utf8(nom) : std::string(nom);
}

char majuscula_az(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string nom_al_selector(std::string_view fitxer) {
  // Converts before cutting, so that kNomTema counts single-byte characters and cannot split a
  // UTF-8 sequence.
  std::string s = nom_cp850(fitxer.substr(0, fitxer.size() >= 4 ? fitxer.size() - 4 : 0));
  if (s.size() > static_cast<std::size_t>(kNomTema)) s.resize(kNomTema);
  for (char& c : s) c = majuscula_az(c);
  return s;
}

// Trailing spaces go last, so one left at the end by the cut to `longitud` is dropped too.
std::string netejar(std::string_view linia, int limit, int longitud) {
  std::string_view s = linia.substr(0, static_cast<std::size_t>(limit < 0 ? 0 : limit));
  s = s.substr(0, s.find('\0'));
  s = s.substr(0, s.find('\n'));
  s = s.substr(0, static_cast<std::size_t>(longitud < 0 ? 0 : longitud));
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return std::string(s);
}

std::string titol_de(std::string_view linia) { return netejar(linia, kLimitTitol, kTitolMax); }

std::string resposta_de(std::string_view linia) {
  std::string s = netejar(linia, kCopiaParaula, kParaulaMax);
  for (char& c : s) c = majuscula_az(c);
  return s;
}

std::string pista_de(std::string_view linia) { return netejar(linia, kLimitDescrip, kDescripMax); }

Tauler disposar(std::string_view resposta) {
  Tauler t;
  std::string_view linia = resposta;
  std::size_t inici = 0;  // where the current line starts in the answer
  for (int i = 0; i < kLiniesTauler - 1 && linia.size() > static_cast<std::size_t>(kLiniaTauler); ++i) {
    // Starts at index 19, one past a full line, so 19 characters followed by a space stay whole.
    int tall = kLiniaTauler;
    while (tall >= 0 && linia[tall] != ' ') --tall;
    if (tall < 0) {  // no space to cut at: the word goes on on the next line
      // Widens to the whole word within what remains: one of 45 letters is recorded in full, then
      // again as its last 26.
      std::size_t a = kLiniaTauler, b = kLiniaTauler;
      while (a > 0 && linia[a - 1] != ' ') --a;
      while (b < linia.size() && linia[b] != ' ') ++b;
      t.tallades.emplace_back(linia.substr(a, b - a));
    }
    const std::size_t fi = tall >= 0 ? tall : kLiniaTauler, seguent = tall >= 0 ? tall + 1 : kLiniaTauler;
    t.linies.emplace_back(linia.substr(0, fi));
    linia.remove_prefix(seguent);
    // Counts the dropped space too, keeping `inici` an offset into the answer: 80 letters without
    // a space use 57 in three lines, so `fi` is 57 + 19 = 76 and four are lost.
    inici += seguent;
  }
  if (linia.size() > static_cast<std::size_t>(kLiniaTauler)) {
    t.perdut = std::string(linia.substr(kLiniaTauler));
    t.fi = inici + kLiniaTauler;
    linia = linia.substr(0, kLiniaTauler);
  }
  t.linies.emplace_back(linia);
  return t;
}

int desplacament_linia(int linies, int i) {
  // Row is the number of lines, column the line; lines stand 50 apart, centred on 0.
  static constexpr int kDesplacament[5][4] = {
      {0, 0, 0, 0}, {0, 0, 0, 0}, {-25, 25, 0, 0}, {-50, 0, 50, 0}, {-75, -25, 25, 75}};
  if (linies < 0 || linies > kLiniesTauler || i < 0 || i >= kLiniesTauler) return 0;
  return kDesplacament[linies][i];
}

TallPista tallar_pista(std::string_view pista) {
  TallPista r;
  if (pista.size() < static_cast<std::size_t>(kPistaLlarga)) return r;
  const auto es_tall = [&](int i) {
    // A clue of exactly 75 characters has no index 75, so a NUL, which is no mark, stands in.
    const char c = static_cast<std::size_t>(i) < pista.size() ? pista[i] : '\0';
    return c == ' ' || c == ',' || c == '-';
  };
  int tall = kPistaLlarga;
  while (tall >= 0 && !es_tall(tall)) --tall;
  r.dues_linies = true;
  r.amb_marca = tall >= 0;
  r.fi1 = tall >= 0 ? tall : kPistaLlarga;
  r.inici2 = tall >= 0 ? tall + 1 : kPistaLlarga;
  return r;
}

int puntuacio_maxima(std::string_view resposta) {
  bool vista[28] = {};
  int diferents = 0;
  // CASA has three distinct keys: 50 / 3 gives 16, and 5 * 16 * 3 + 360 = 600.
  for (char c : resposta) {
    const int i = index_lletra(c);
    if (i >= 0 && !vista[i]) {
      vista[i] = true;
      ++diferents;
    }
  }
  // An answer with nothing to guess earns nothing.
  return diferents == 0 ? 0 : kPassosLletra * valor_de_lletra(diferents) * diferents + 360;
}
