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

// `nom` cut to at most `max` characters, at a separator when one leaves a word of three or more
// before it (PROFESSIONS_PARTS: PROFESSIONS, not PROFESSIONS_P), else after the max-th.
std::string llegible(std::string nom, std::size_t max) {
  if (nom.size() > max) {
    std::size_t tall = max;
    while (tall >= 3 && !es_separador(nom[tall])) --tall;
    nom.resize(tall >= 3 ? tall : max);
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

}  // namespace

std::string nom_sortida(std::string_view tija, const std::function<bool(const std::string&)>& ocupat) {
  std::string nom = ascii(tija);
  if (llegible(nom, kNomTema).empty()) nom = "TEMA";
  const std::string primer = llegible(nom, kNomTema) + ".TVK";
  if (!ocupat || !ocupat(primer)) return primer;
  for (int k = 2; k < 1000; ++k) {
    const std::string xifres = std::to_string(k);
    const std::string altre = llegible(nom, kNomTema - xifres.size()) + xifres + ".TVK";
    if (!ocupat(altre)) return altre;
  }
  return primer;
}

std::string nom_de_tema(std::string_view descripcio, std::string_view tija,
                        const std::function<bool(const std::string&)>& ocupat) {
  return nom_sortida(llegible(ascii(descripcio), kNomTema).empty() ? tija : descripcio, ocupat);
}

}  // namespace tema
