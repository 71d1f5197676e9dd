// The file names of imported themes: what the chooser will show for them.
#include <functional>
#include <string>
#include <string_view>

#include "game/regles.h"
#include "platform/dos/cp850.h"
#include "themetool/importa.h"

namespace tema {

namespace {

bool es_separador(char c) { return c == '_' || c == '-'; }

// `nom` cut to at most `max` characters, at a separator when one leaves `minim` characters or
// more before it (PROFESSIONS_PARTS: PROFESSIONS, not PROFESSIONS_P), else after the max-th.
std::string llegible(std::string nom, std::size_t max, std::size_t minim = 3) {
  if (nom.size() > max) {
    std::size_t tall = max;
    while (tall >= minim && !es_separador(nom[tall])) --tall;
    nom.resize(tall >= minim ? tall : max);
  }
  while (!nom.empty() && es_separador(nom.back())) nom.pop_back();
  return nom;
}

// A text as ASCII capitals, digits, "_" and "-": accents dropped from their letters, any other
// run of characters one "_"; at most 64 characters, none of them a separator at the start.
std::string ascii(std::string_view text8) {
  const std::string text = cp850::valid_utf8(text8) ? std::string(text8) : cp850::to_utf8(text8);
  static constexpr const char* kBase[] = {
      // U+00C0 to U+00FF: the letter without its mark, or 0 for none.
      "A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I",  "I",
      "D", "N", "O", "O", "O", "O", "O",  0,   "O", "U", "U", "U", "U", "Y", "TH", "SS",
      "A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I",  "I",
      "D", "N", "O", "O", "O", "O", "O",  0,   "O", "U", "U", "U", "U", "Y", "TH", "Y"};
  std::string nom;
  for (std::size_t i = 0; i < text.size() && nom.size() < 64;) {
    const char32_t cp = cp850::decode_utf8(text, i);
    if (cp >= 'a' && cp <= 'z') {
      nom += static_cast<char>(cp - 32);
    } else if ((cp >= 'A' && cp <= 'Z') || (cp >= '0' && cp <= '9') || cp == '_' || cp == '-') {
      nom += static_cast<char>(cp);
    } else if (cp >= 0xC0 && cp <= 0xFF && kBase[cp - 0xC0]) {
      nom += kBase[cp - 0xC0];
    } else if (cp == 0x013F || cp == 0x0140) {
      nom += 'L';
    } else if (cp != 0xB7 && !nom.empty() && !es_separador(nom.back())) {
      nom += '_';
    }
  }
  while (!nom.empty() && es_separador(nom.front())) nom.erase(0, 1);
  return nom;
}

// The first name of NAME, NAME2, NAME3 ... that `ocupat` takes, each within the chooser's 13.
std::string triar(std::string nom, std::size_t minim, const std::function<bool(const std::string&)>& ocupat) {
  if (llegible(nom, kNomTema).empty()) nom = "TEMA";
  const std::string primer = llegible(nom, kNomTema, minim) + ".TVK";
  if (!ocupat || !ocupat(primer)) return primer;
  for (int k = 2; k < 1000; ++k) {
    const std::string xifres = std::to_string(k);
    const std::string altre = llegible(nom, kNomTema - xifres.size(), minim) + xifres + ".TVK";
    if (!ocupat(altre)) return altre;
  }
  return primer;
}

// The small words of a title in Catalan, Castilian and English, which a name longer than the
// chooser shows can do without ("Capitals del món": CAPITALS_MON).
bool es_petita(std::string_view w) {
  static constexpr std::string_view kPetites[] = {
      "A",  "AL", "AMB", "AN",  "AND", "D",   "DE", "DEL", "DELS", "E",    "EL",  "ELS", "EN", "FOR",  "I",
      "IN", "L",  "LA",  "LAS", "LES", "LOS", "OF", "PER", "POR",  "PARA", "CON", "THE", "TO", "WITH", "Y"};
  for (const auto p : kPetites)
    if (w == p) return true;
  return false;
}

// A title's words as a name: when they are more than the chooser shows, without the small words
// after the first word.
std::string sense_petites(const std::string& nom) {
  if (nom.size() <= static_cast<std::size_t>(kNomTema)) return nom;
  std::string r;
  for (std::size_t a = 0; a < nom.size();) {
    std::size_t b = a;
    while (b < nom.size() && !es_separador(nom[b])) ++b;
    const std::string_view w = std::string_view(nom).substr(a, b - a);
    if (r.empty() || !es_petita(w)) r += (r.empty() ? "" : "_") + std::string(w);
    a = b + 1;
  }
  return r;
}

}  // namespace

std::string nom_sortida(std::string_view tija, const std::function<bool(const std::string&)>& ocupat) {
  return triar(ascii(tija), 3, ocupat);
}

std::string nom_de_tema(std::string_view descripcio, std::string_view tija,
                        const std::function<bool(const std::string&)>& ocupat) {
  const std::string nom = ascii(descripcio);
  if (llegible(nom, kNomTema).empty()) return nom_sortida(tija, ocupat);
  // A cut at a word's end that keeps less than 8 characters says too little ("Grans biografies":
  // GRANS_BIOGRAF, not GRANS).
  return triar(sense_petites(nom), 8, ocupat);
}

}  // namespace tema
