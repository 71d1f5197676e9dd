// The theme files: the list of the current directory, its sort, the answer counts, the reading of
// description lines and the random draw of an answer and its clue.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "game/torvik.h"
#include "platform/dos/cp850.h"
#include "platform/dos/dos.h"
#include "platform/dos/files.h"
#include "toolkit/varis.h"

namespace {

// The name slots that miss_activ points at (the stem as shown), and beside each the real file
// name in the directory, which travels with its slot when the list is sorted.
struct Ranures {
  char nom[kMaxTemes][kNomTema + 1];
  std::string fitxer[kMaxTemes];
  Ranures() {
    for (auto& n : nom) std::strcpy(n, "        ");
  }
};
Ranures ranures;

// The stem as the chooser shows it.
void posar_nom(char* slot, const std::string& fitxer) { std::strcpy(slot, nom_al_selector(fitxer).c_str()); }

bool major_que(const char* a, const char* b) {
  const auto* x = reinterpret_cast<const unsigned char*>(a);
  const auto* y = reinterpret_cast<const unsigned char*>(b);
  while (*x && *x == *y) ++x, ++y;
  return *x > *y;
}

// Where the bytes b can be cut without splitting a UTF-8 sequence: before a last sequence that
// is not complete yet.
std::size_t tall_utf8(std::string_view b) {
  for (std::size_t k = 1; k <= 3 && k <= b.size(); ++k) {
    const auto c = static_cast<unsigned char>(b[b.size() - k]);
    if (c < 0x80) break;
    if (c >= 0xC0) return cp850::utf8_length(c) > k ? b.size() - k : b.size();
  }
  return b.size();
}

// A theme file, read as a stream of code page 850 characters ended by its first Ctrl-Z or its
// first kMidaTema bytes (regles.h), in pieces of kTros bytes. Whether it is UTF-8 is settled over
// what is read of it before the first character is given (cp850::file_is_utf8's rule).
constexpr std::size_t kTros = 1 << 16;

struct Text {
  std::FILE* f = nullptr;
  bool utf8 = false;
  bool fi = false;          // the file's end, its Ctrl-Z or its bound has been read
  std::size_t llegits = 0;  // bytes read of the file
  std::string tros;         // the characters of the piece being given
  std::size_t pos = 0;
  std::string resta;  // bytes of a UTF-8 sequence that the piece's end cut
  Text() = default;
  Text(const Text&) = delete;
  Text& operator=(const Text&) = delete;
  ~Text() {
    if (f) std::fclose(f);
  }
};

// The next piece of raw bytes, up to the first Ctrl-Z; empty at the end. False on a read error.
bool llegir_tros(Text& t, std::string& b) {
  b.clear();
  if (t.fi) return true;
  const std::size_t vull = std::min(kTros, kMidaTema - t.llegits);
  b.resize(vull);
  b.resize(std::fread(b.data(), 1, vull, t.f));
  if (std::ferror(t.f)) return false;
  t.llegits += b.size();
  const auto z = b.find('\x1A');
  if (z != std::string::npos) b.resize(z);
  if (z != std::string::npos || b.size() < vull || t.llegits >= kMidaTema) t.fi = true;
  return true;
}

// The first pass: whether the file is UTF-8 by cp850::file_is_utf8's rule, looked at piece by
// piece. False on a read error.
bool decidir_utf8(Text& t) {
  std::string b, tros;
  bool primer = true, alt = false, nostre = true;
  do {
    if (!llegir_tros(t, b)) return false;
    tros = t.resta + b;
    const std::size_t tall = t.fi ? tros.size() : tall_utf8(tros);
    t.resta = tros.substr(tall);
    tros.resize(tall);
    if (primer && tros.compare(0, 3, "\xEF\xBB\xBF") == 0) {
      t.utf8 = true;
      break;
    }
    primer = false;
    // (A byte-order mark further on is U+FEFF, which is not of our alphabet.)
    if (nostre) nostre = cp850::utf8_of_our_alphabet(tros, alt);
  } while (!t.fi && !b.empty());
  if (!t.utf8) t.utf8 = alt && nostre;
  std::rewind(t.f);
  t.fi = false;
  t.llegits = 0;
  t.resta.clear();
  t.tros.clear();
  t.pos = 0;
  if (t.utf8) {  // a byte-order mark is no character
    char bom[3];
    if (std::fread(bom, 1, 3, t.f) != 3 || std::memcmp(bom, "\xEF\xBB\xBF", 3) != 0)
      std::rewind(t.f);
    else
      t.llegits = 3;
  }
  return true;
}

// The next character, or -1 at the end (a read error ends the text too).
int seguent(Text& t) {
  while (t.pos >= t.tros.size()) {
    if (t.fi && t.resta.empty()) return -1;
    std::string b;
    if (!llegir_tros(t, b)) b.clear(), t.fi = true;
    if (t.utf8) {
      std::string tros = t.resta + b;
      const std::size_t tall = t.fi ? tros.size() : tall_utf8(tros);
      t.resta = tros.substr(tall);
      tros.resize(tall);
      t.tros = cp850::from_utf8(tros);
    } else {
      t.tros = std::move(b);
    }
    t.pos = 0;
  }
  return static_cast<unsigned char>(t.tros[t.pos++]);
}

// Opens a theme file; false when it cannot be opened or read (not an ordinary file, since
// start-up a directory or a pipe perhaps: it is never waited for).
bool llegir_fitxer(const std::string& nom, Text& text) {
  if (file_open_read(nom.c_str(), &text.f) != FileOpen::ok) return false;
  return decidir_utf8(text);
}

// One line of the text by the rule of theme lines (llegir_linia in regles.h), at most `limit`
// characters kept; false when no line is left.
bool llegir_linia(Text& text, std::string& linia, int limit) {
  return ::llegir_linia([&] { return seguent(text); }, linia, static_cast<std::size_t>(limit));
}

// The same into a buffer of limit + 1 characters, unchanged when no line is left.
bool llegir_linia(Text& text, char* buf, int limit) {
  static std::string linia;
  if (!llegir_linia(text, linia, limit)) return false;
  std::memcpy(buf, linia.data(), linia.size());
  buf[linia.size()] = '\0';
  return true;
}

// Opens theme `tema`'s file or ends on the fatal error screen naming it.
void obrir_tema(int tema, Text& text) {
  const char* nom = nom_fitxer_tema(tema);
  if (!llegir_fitxer(nom, text)) problema(nom_cp850(nom).c_str(), 0);
}

// A cleaned line into its buffer (the cleaning keeps fewer characters than the buffer holds).
void copiar(char* desti, std::size_t mida, const std::string& font) {
  std::strncpy(desti, font.c_str(), mida - 1);
  desti[mida - 1] = '\0';
}

std::int64_t comptar_parelles(const std::string& fitxer) {
  Text text;
  if (!llegir_fitxer(fitxer, text)) return 0;
  static char paraula_llegida[kLimitParaula + 1], descrip_llegida[kLimitDescrip + 1];
  if (!llegir_linia(text, titol, kLimitTitol)) return 0;
  std::int64_t n = 0;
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
  for (std::string& nom : file_list(es_nom_de_tema, kMaxTemes)) {
    posar_nom(ranures.nom[n], nom);
    ranures.fitxer[n++] = std::move(nom);
  }
  max_activitat = n;
  ordenar();
}

void ordenar() {
  char nom[kNomTema + 1];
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
  // Wide enough for a file of any length: r x n div 32768 reaches every pair.
  const std::int64_t n = activitat >= 0 && activitat < max_activitat ? quants_seleccio[activitat] : 0;
  const std::int64_t k = static_cast<std::int64_t>(dos_rand()) * n / 32768;
  Text text;
  obrir_tema(activitat, text);
  // A theme without a complete pair plays an empty answer, never the previous game's.
  static std::string primera, resposta, pista, resposta_llegida, pista_llegida;
  resposta.clear(), pista.clear();
  if (n > 0 && llegir_linia(text, primera, kLimitTitol)) {
    // The (k + 1)-th pair is drawn; a file shortened since it was counted keeps its last pair.
    for (std::int64_t i = 0; i <= k; ++i) {
      if (!llegir_linia(text, resposta_llegida, kLimitParaula) ||
          !llegir_linia(text, pista_llegida, kLimitDescrip))
        break;
      resposta = resposta_llegida;
      pista = pista_llegida;
    }
  }
  copiar(paraula, sizeof paraula, resposta_de(resposta));
  copiar(descrip, sizeof descrip, pista_de(pista));
  ini_punts();
}

void matar_espais(char* pu, int longitud) {
  const std::string net = netejar(pu, static_cast<int>(std::strlen(pu)), longitud);
  std::memcpy(pu, net.c_str(), net.size() + 1);
}
