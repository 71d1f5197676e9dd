// The import for the browser page: the page reads a dropped file (a KVTML file through the
// browser's own XML parser, a word list as it stands) and hands it to the same rules as
// quilm-theme import; the theme file and the report are then fetched one after the other.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "themetool/importa.h"
#include "themetool/missatges.h"

namespace {

// The page keeps its themes in the browser, where no editor opens them: in the game's own
// encoding, as before. A dropped file keeps its name, so that dropping it again replaces it.
constexpr auto kCodificacio = tema::Codificacio::cp850;

struct Darrer {
  std::string nom, tvk, informe;
};
Darrer darrer;

}  // namespace

#define QUILM_EXPORT extern "C" __attribute__((used, visibility("default")))

// `nom`: the dropped file's name (UTF-8); `tipus` 0: `dades` is the page's hand-over of a parsed
// KVTML file (see vocabulari_serialitzat), 1: a word list, 2: a theme file; `catala`: the page's
// language for the report. Gives the exit status quilm-theme import would give.
QUILM_EXPORT int quilm_importar(const char* nom, int tipus, const std::uint8_t* dades, std::size_t mida,
                                int catala) {
  const std::string_view bytes(reinterpret_cast<const char*>(dades), mida);
  std::string tija(nom);
  if (const auto p = tija.rfind('.'); p != std::string::npos && p > 0) tija.resize(p);
  std::vector<tema::Troballa> informe;
  tema::Resultat r;
  if (mida > tema::kMidaMaxima) {
    informe.push_back({0, tema::Gravetat::error, "too-big", {std::to_string(tema::kMidaMaxima >> 20)}});
  } else if (tipus == 0) {
    r = tema::importar(tema::vocabulari_serialitzat(bytes), "", tija, kCodificacio);
  } else if (tipus == 1) {
    std::string titol;
    const auto e = tema::llegir_llista(bytes, titol, informe);
    r = tema::importar(titol, e, tija, kCodificacio);
  } else {
    std::string titol;
    const auto e = tema::llegir_tvk(bytes, titol, informe);
    r = tema::importar(titol, e, tija, kCodificacio);
  }
  informe.insert(informe.end(), r.informe.begin(), r.informe.end());
  const auto ll = catala ? tema::Llengua::catala : tema::Llengua::castella;
  darrer.nom = r.tvk.empty() ? "" : tema::nom_sortida(tija);
  darrer.tvk = std::move(r.tvk);
  darrer.informe.clear();
  for (const auto& t : informe) {
    if (t.codi == "import-input") continue;  // the page knows what it handed over
    darrer.informe += tema::text(t, ll) + "\n";
  }
  return darrer.tvk.empty() ? 2 : tema::estat(informe);
}

QUILM_EXPORT const char* quilm_importat_nom() { return darrer.nom.c_str(); }
QUILM_EXPORT const char* quilm_importat_tvk() { return darrer.tvk.data(); }
QUILM_EXPORT std::size_t quilm_importat_mida() { return darrer.tvk.size(); }
QUILM_EXPORT const char* quilm_importat_informe() { return darrer.informe.c_str(); }
