// The theme files: the list of the current directory, its sort, the answer counts, the reading of
// description lines and the random draw of an answer and its clue.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "game/torvik.h"
#include "platform/cp850.h"
#include "platform/dos.h"
#include "toolkit/varis.h"

namespace {

namespace fs = std::filesystem;

constexpr int kMaxTemes = 100;
constexpr int kNomMax = 13;                  // what the selector's field holds
constexpr std::size_t kFitxerMax = 1 << 20;  // a theme file is small; the rest counts as absent

// Reading limits of the three kinds of line.
constexpr int kLimitTitol = 198;
constexpr int kLimitParaula = 98;
constexpr int kLimitDescrip = 179;

// The name slots that miss_activ points at (the stem as shown), and beside each the real file
// name in the directory, which travels with its slot when the list is sorted.
struct Ranures {
  char nom[kMaxTemes][kNomMax + 1];
  std::string fitxer[kMaxTemes];
  Ranures() {
    for (auto& n : nom) std::strcpy(n, "        ");
  }
};
Ranures ranures;

bool acaba_en_tvk(const std::string& nom) {
  if (nom.size() < 4) return false;
  const char* s = nom.c_str() + nom.size() - 4;
  return s[0] == '.' && (s[1] | 0x20) == 't' && (s[2] | 0x20) == 'v' && (s[3] | 0x20) == 'k';
}

// Text in code page 850 for a file name of the host (UTF-8 when it is valid UTF-8).
std::string nom_cp850(const std::string& nom) { return cp850::valid_utf8(nom) ? cp850::from_utf8(nom) : nom; }

// The stem as the chooser shows it: code page 850, ASCII capitals, at most 13 characters.
void posar_nom(char* slot, const std::string& fitxer) {
  std::string s = nom_cp850(fitxer.substr(0, fitxer.size() - 4));
  if (s.size() > kNomMax) s.resize(kNomMax);
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  std::strcpy(slot, s.c_str());
}

bool major_que(const char* a, const char* b) {
  const auto* x = reinterpret_cast<const unsigned char*>(a);
  const auto* y = reinterpret_cast<const unsigned char*>(b);
  while (*x && *x == *y) ++x, ++y;
  return *x > *y;
}

// A theme file read whole, as code page 850 text ended by its first Ctrl-Z.
struct Text {
  std::string bytes;
  std::size_t pos = 0;
};

// Reads the whole file; false when it cannot be opened or read.
bool llegir_fitxer(const std::string& nom, Text& text) {
  std::error_code ec;  // a theme replaced since start-up by a directory or a pipe is not read
  if (!fs::is_regular_file(nom, ec)) return false;
  std::FILE* f = std::fopen(nom.c_str(), "rb");
  if (!f) return false;
  std::string b(kFitxerMax, '\0');
  const std::size_t n = std::fread(b.data(), 1, b.size(), f);
  const bool error = std::ferror(f) != 0;
  std::fclose(f);
  if (error) return false;
  b.resize(n);
  if (n == kFitxerMax) {  // a cut inside a UTF-8 sequence must not spoil the file's decoding
    std::size_t k = n;
    while (k > 0 && n - k < 4 && (static_cast<unsigned char>(b[k - 1]) & 0xC0) == 0x80) --k;
    if (k > 0 && static_cast<unsigned char>(b[k - 1]) >= 0xC0) b.resize(k - 1);
  }
  const auto z = b.find('\x1A');
  if (z != std::string::npos) b.resize(z);
  if (cp850::file_is_utf8(b)) {
    const bool bom = b.compare(0, 3, "\xEF\xBB\xBF") == 0;
    b = cp850::from_utf8(std::string_view(b).substr(bom ? 3 : 0));
  }
  text.bytes = std::move(b);
  text.pos = 0;
  return true;
}

// One line, as text mode gives it: CRs dropped, ended after its LF or at the end of the text.
// Keeps at most `limit` characters (without the LF) in buf and skips the rest of the line.
// False when no line is left, buf then unchanged.
bool llegir_linia(Text& text, char* buf, int limit) {
  const std::string& b = text.bytes;
  std::size_t p = text.pos;
  while (p < b.size() && b[p] == '\r') ++p;
  if (p >= b.size()) {
    text.pos = p;
    return false;
  }
  int n = 0;
  for (; p < b.size(); ++p) {
    const char c = b[p];
    if (c == '\r') continue;
    if (c == '\n') {
      ++p;
      break;
    }
    if (n < limit) buf[n++] = c;
  }
  buf[n] = '\0';
  text.pos = p;
  return true;
}

// Opens theme `tema`'s file or ends on the fatal error screen naming it.
void obrir_tema(int tema, Text& text) {
  const char* nom = nom_fitxer_tema(tema);
  if (!llegir_fitxer(nom, text)) problema(nom_cp850(nom).c_str(), 0);
}

// A line read may be longer than the buffer it goes to (an answer of 98 into paraula's 90):
// the cleaning keeps far fewer characters, so cutting it here changes nothing that is seen.
void copiar(char* desti, std::size_t mida, const char* font) {
  std::strncpy(desti, font, mida - 1);
  desti[mida - 1] = '\0';
}

int comptar_parelles(const std::string& fitxer) {
  Text text;
  if (!llegir_fitxer(fitxer, text)) return 0;
  static char paraula_llegida[kLimitParaula + 1], descrip_llegida[kLimitDescrip + 1];
  if (!llegir_linia(text, titol, kLimitTitol)) return 0;
  int n = 0;
  while (llegir_linia(text, paraula_llegida, kLimitParaula) &&
         llegir_linia(text, descrip_llegida, kLimitDescrip))
    ++n;
  return n;
}

}  // namespace

const char* nom_fitxer_tema(int tema) {
  static std::string sense;
  if (tema >= 0 && tema < kMaxTemes && tema < max_activitat) return ranures.fitxer[tema].c_str();
  sense = (tema >= 0 && tema < kMaxTemes ? ranures.nom[tema] : "        ") + std::string(".TVK");
  return sense.c_str();
}

void saber_activitat() {
  for (int i = 0; i < kMaxTemes; ++i) {
    std::strcpy(ranures.nom[i], "        ");
    ranures.fitxer[i].clear();
    miss_activ[i] = ranures.nom[i];
  }
  int n = 0;
  std::error_code ec;
  for (fs::directory_iterator it(".", ec), fi; !ec && it != fi && n < kMaxTemes; it.increment(ec)) {
    const std::string nom = it->path().filename().string();
    if (nom.empty() || nom[0] == '.' || !acaba_en_tvk(nom)) continue;
    std::error_code ec2;
    if (!fs::is_regular_file(it->path(), ec2)) continue;  // follows symlinks
    ranures.fitxer[n] = nom;
    posar_nom(ranures.nom[n], nom);
    ++n;
  }
  max_activitat = n;
  ordenar();
}

void ordenar() {
  char nom[kNomMax + 1];
  for (int a = 1; a < max_activitat; ++a) {
    int b = 0;
    while (b < a && !major_que(ranures.nom[b], ranures.nom[a])) ++b;
    if (b == a) continue;
    std::strcpy(nom, ranures.nom[a]);
    std::string fitxer = std::move(ranures.fitxer[a]);
    for (int c = a - 1; c >= b; --c) {
      std::strcpy(ranures.nom[c + 1], ranures.nom[c]);
      ranures.fitxer[c + 1] = std::move(ranures.fitxer[c]);
    }
    std::strcpy(ranures.nom[b], nom);
    ranures.fitxer[b] = std::move(fitxer);
  }
}

void quants() {
  for (int i = 0; i < max_activitat; ++i) quants_seleccio[i] = comptar_parelles(ranures.fitxer[i]);
}

void llegir_titol(int tema) {
  Text text;
  obrir_tema(tema, text);
  if (!llegir_linia(text, titol, kLimitTitol)) titol[0] = '\0';
}

void busca() {
  const int n = activitat >= 0 && activitat < max_activitat ? quants_seleccio[activitat] : 0;
  const int k = static_cast<int>((static_cast<std::int32_t>(dos_rand()) * n) / 32768);
  Text text;
  obrir_tema(activitat, text);
  static char scratch[kLimitTitol + 1], answer[kLimitParaula + 1], clue[kLimitDescrip + 1];
  if (n > 0 && llegir_linia(text, scratch, kLimitTitol)) {
    // The (k + 1)-th pair is drawn; a file shortened since it was counted keeps its last pair.
    for (int i = 0; i <= k; ++i) {
      if (!llegir_linia(text, answer, kLimitParaula) || !llegir_linia(text, clue, kLimitDescrip)) break;
      copiar(paraula, sizeof paraula, answer);
      copiar(descrip, sizeof descrip, clue);
    }
  }
  matar_espais(paraula, 80);
  for (char* c = paraula; *c; ++c)
    if (*c >= 'a' && *c <= 'z') *c = static_cast<char>(*c - 'a' + 'A');
  matar_espais(descrip, 150);
  ini_punts();
}

void matar_espais(char* pu, int longitud) {
  if (char* lf = std::strchr(pu, '\n')) *lf = '\0';
  if (longitud < 0) longitud = 0;
  if (std::strlen(pu) > static_cast<std::size_t>(longitud)) pu[longitud] = '\0';
  for (std::size_t n = std::strlen(pu); n > 0 && pu[n - 1] == ' '; --n) pu[n - 1] = '\0';
}
