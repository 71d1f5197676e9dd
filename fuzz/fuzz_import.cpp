// Fuzz target: the importer. The first byte chooses the input's kind (a KVTML file through Expat,
// the page's hand-over of a parsed KVTML file, a word list, a theme file); the rest is the file.
// Nothing may crash or hang, and what is written must be a theme the game reads as written: code
// page 850 (or UTF-8 after a byte-order mark) with CR LF, or UTF-8 after its byte-order mark with
// LF, nothing the checker finds cut or lost, the two read back alike.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "fuzz_common.h"
#include "platform/dos/cp850.h"
#include "themetool/importa.h"
#include "themetool/kvtml.h"
#include "themetool/revisa.h"

namespace {

// What the checker may still say of an imported theme: widths and a clue's layout on the screen
// are the writer's to mend, the import does not rewrite texts for them.
const std::set<std::string> kPermesos = {"clue-no-cut", "clue-off-screen", "description-off-screen"};

void comprovar(const tema::Resultat& r, tema::Codificacio c) {
  for (const auto& t : r.informe) FUZZ_CHECK(!tema::text(t, tema::Llengua::catala).empty());
  if (r.tvk.empty()) {
    FUZZ_CHECK(tema::estat(r.informe) == 2);
    return;
  }
  FUZZ_CHECK(r.respostes > 0 && r.respostes <= tema::kEntradesMax);
  const std::string_view b = r.tvk;
  const bool crlf = c == tema::Codificacio::cp850;
  if (!crlf) FUZZ_CHECK(b.substr(0, 3) == "\xEF\xBB\xBF" && cp850::valid_utf8(b));
  FUZZ_CHECK(b.size() >= 2 && b.back() == '\n' && (b[b.size() - 2] == '\r') == crlf);
  for (std::size_t i = 0; i < b.size(); ++i) {
    const auto c = static_cast<unsigned char>(b[i]);
    if (c == '\r') FUZZ_CHECK(crlf && i + 1 < b.size() && b[i + 1] == '\n');
    if (c == '\n') FUZZ_CHECK((i > 0 && b[i - 1] == '\r') == crlf);
    FUZZ_CHECK(c >= 0x20 || c == '\r' || c == '\n');
  }
  const auto t = tema::revisar_text(b);
  for (const auto& x : t) {
    if (x.gravetat != tema::Gravetat::nota && !kPermesos.count(x.codi)) {
      std::fprintf(stderr, "the checker finds %s at line %d\n", x.codi.c_str(), x.linia);
      std::abort();
    }
    FUZZ_CHECK(x.codi != "lowercase");  // answers go in as capitals
  }
}

// A theme's text as the game reads it: decoded by its rule, without carriage returns.
std::string llegit(std::string_view b) {
  std::string s(b);
  if (cp850::file_is_utf8(b)) s = cp850::from_utf8(b.substr(b.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0));
  std::erase(s, '\r');
  return s;
}

// The import in both encodings: each a theme as above, and both read back alike by the game.
template <typename F>
void comprovar(F importar) {
  const tema::Resultat a = importar(tema::Codificacio::cp850), b = importar(tema::Codificacio::utf8);
  comprovar(a, tema::Codificacio::cp850);
  comprovar(b, tema::Codificacio::utf8);
  FUZZ_CHECK(a.tvk.empty() == b.tvk.empty() && llegit(a.tvk) == llegit(b.tvk));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::vector<tema::Troballa> informe;
  switch (data[0] % 4) {
    case 0: {
      tema::Vocabulari v;
      if (tema::llegir_kvtml(bytes, v, informe)) {
        FUZZ_CHECK(static_cast<int>(v.entrades.size()) <= tema::kEntradesMax);
        comprovar([&](tema::Codificacio c) { return tema::importar(v, "", "fuzz", c); });
        comprovar([&](tema::Codificacio c) { return tema::importar(v, "es", "fuzz", c); });
      } else {
        FUZZ_CHECK(tema::estat(informe) == 2);
      }
      break;
    }
    case 1:
      comprovar([&](tema::Codificacio c) {
        return tema::importar(tema::vocabulari_serialitzat(bytes), "", "fuzz", c);
      });
      break;
    case 2: {
      std::string titol;
      const auto e = tema::llegir_llista(bytes, titol, informe);
      comprovar([&](tema::Codificacio c) { return tema::importar(titol, e, "fuzz", c); });
      break;
    }
    case 3: {
      std::string titol;
      const auto e = tema::llegir_tvk(bytes, titol, informe);
      comprovar([&](tema::Codificacio c) { return tema::importar(titol, e, "fuzz", c); });
      // The checker itself takes any bytes: its one error is a theme without a pair to play.
      for (const auto& x : tema::revisar_text(bytes))
        FUZZ_CHECK(x.gravetat != tema::Gravetat::error || x.codi.starts_with("no-pairs"));
      break;
    }
  }
  return 0;
}
