// The import rules, shared by quilm-theme and the browser page.
#include "themetool/importa.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <set>

#include "platform/dos/cp850.h"

namespace tema {

namespace {

// Encodes one code point as one to four bytes: U+201C gives E2 80 9C. Nothing here rejects
// surrogates, so utf16_a_utf8 replaces lone ones with U+FFFD before it calls this.
std::string utf8_de(char32_t cp) {
  std::string s;
  if (cp < 0x80) {
    s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    s += static_cast<char>(0xC0 | (cp >> 6));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    s += static_cast<char>(0xE0 | (cp >> 12));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (cp >> 18));
    s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return s;
}

// "“ (U+201C)": a character as a report names it.
std::string nom_caracter(char32_t cp) {
  char b[16];
  std::snprintf(b, sizeof b, "U+%04X", static_cast<unsigned>(cp));
  // 0xFFFFFFFF is the value convertir meets for bytes that did not decode. It has no character to
  // print, so the replacement character is shown in its place.
  if (cp == 0xFFFFFFFF) return "\xEF\xBF\xBD (UTF-8?)";
  return (cp < 0x20 ? std::string() : utf8_de(cp) + " ") + "(" + b + ")";
}

// Besides the Unicode spaces this takes every control character below 0x20, so a tab, CR or LF
// inside a text becomes a plain space in convertir and cannot break the line structure that
// importar writes.
bool es_espai(char32_t cp) {
  return cp < 0x20 || cp == 0x7F || cp == 0x85 || cp == 0xA0 || (cp >= 0x2000 && cp <= 0x200A) ||
         cp == 0x2028 || cp == 0x2029 || cp == 0x202F || cp == 0x205F || cp == 0x3000 || cp == ' ';
}

// Zero-width characters, the byte-order mark and the soft hyphen: convertir drops these without an
// entry in the report, since nothing visible is lost.
bool es_invisible(char32_t cp) {
  return (cp >= 0x200B && cp <= 0x200D) || cp == 0x2060 || cp == 0xFEFF || cp == 0xAD;
}

// Latin-1 capitals lie 32 below their small letters. 0xF7 is left out because it is the division
// sign, and U+00FF because its capital is not 32 below it. A letter whose capital has no code page
// 850 form stays small rather than being lost.
char32_t majuscula(char32_t cp) {
  if (cp >= 'a' && cp <= 'z') return cp - 32;
  if (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7 && cp850::from_unicode(cp - 32) >= 0) return cp - 32;
  if (cp == 0x0140) return 0x013F;
  return cp;
}

// What the conversion of a file's texts met, reported once a character.
struct Canvis {
  std::map<char32_t, std::string> perduts;     // character, the first text it was dropped from
  std::map<char32_t, std::string> substituts;  // character, the first text it was replaced in
};

// UTF-8 to code page 850 for one line of the theme: runs of white space become one space, the
// ends are trimmed, capitals on request, characters without a code page 850 form replaced or
// dropped.
std::string convertir(std::string_view utf8, bool majuscules, Canvis& canvis) {
  std::string out;
  // A space is only remembered here and written just before the next character that is kept.
  // Leading and trailing white space thus vanishes, and " a \t b " gives "a b".
  bool espai = false;
  for (std::size_t i = 0; i < utf8.size();) {
    // decode_utf8 moves `i` past the character it read, which is why the loop has no step of its
    // own.
    char32_t cp = cp850::decode_utf8(utf8, i);
    if (es_espai(cp)) {
      espai = true;
      continue;
    }
    if (es_invisible(cp)) continue;
    // Done before the lookups, so the report names the capital when that is what had to be
    // replaced or dropped.
    if (majuscules) cp = majuscula(cp);
    std::string tros;
    if (const int b = cp == 0xFFFFFFFF ? -1 : cp850::from_unicode(cp); b >= 0) {
      tros = static_cast<char>(b);
    } else if (const char* s = cp == 0xFFFFFFFF ? nullptr : cp850::plain_form(cp)) {
      tros = s;
      // emplace leaves an existing key alone, so the map keeps the first text in which the
      // character was met.
      canvis.substituts.emplace(cp, std::string(utf8));
    } else {
      canvis.perduts.emplace(cp, std::string(utf8));
      // `espai` stays set, so a dropped character between two spaces leaves one space, not two.
      continue;
    }
    if (espai && !out.empty()) out += ' ';
    espai = false;
    out += tros;
  }
  return out;
}

// Cuts a text to `max` characters at its last space (the whole text when it has none there),
// adding `final` within the limit.
std::string retallar(const std::string& s, std::size_t max, const std::string& final) {
  // Callers pass only texts longer than `max`, and `max` must be at least the length of `final`.
  // The text is in code page 850, so a byte is a character and a cut cannot split one.
  const std::size_t lloc = max - final.size();
  // The search includes position `lloc` itself, so a word that ends exactly at the limit is kept
  // whole. With max 10 and "...", `lloc` is 7 and "una cosa llarga" is cut at the space at 3,
  // giving "una...".
  std::size_t tall = s.rfind(' ', lloc);
  if (tall == std::string::npos || tall == 0) tall = lloc;
  std::string r = s.substr(0, tall);
  // Punctuation left hanging at the cut would look odd before `final`, so the result may be
  // shorter than `max`.
  while (!r.empty() && (r.back() == ' ' || r.back() == ',' || r.back() == ';' || r.back() == ':'))
    r.pop_back();
  return r + final;
}

std::string u8(std::string_view cp) { return cp850::to_utf8(cp); }

// ASCII letters only, which is enough for the locale names compared here.
std::string minuscules(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return r;
}

// The language part of a locale name: "ca_ES.UTF-8" gives "ca". Without a separator the whole name
// is returned.
std::string subetiqueta(std::string_view s) {
  const std::size_t p = s.find_first_of("_-.@");
  return minuscules(s.substr(0, p));
}

// At most `max` pieces; the last keeps the rest.
std::vector<std::string> partir(std::string_view s, char sep, std::size_t max) {
  std::vector<std::string> v;
  std::size_t a = 0;
  for (;;) {
    // Once only one piece is left to add, the search is skipped and the rest goes in whole,
    // separators included: "a,b,c" with max 2 gives "a" and "b,c". An empty text gives one empty
    // piece, so callers may read the first element unchecked.
    const std::size_t b = v.size() + 1 == max ? std::string_view::npos : s.find(sep, a);
    v.emplace_back(s.substr(a, b == std::string_view::npos ? std::string_view::npos : b - a));
    if (b == std::string_view::npos) return v;
    a = b + 1;
  }
}

// Calls f on each piece of s between separators, one at a time (a file of line ends alone must
// not become millions of strings at once); stops when f gives false.
template <typename F>
void per_tros(std::string_view s, char sep, F f) {
  // A separator at the very end is followed by one last empty piece, and an empty text gives a
  // single empty piece.
  for (std::size_t a = 0;;) {
    const std::size_t b = s.find(sep, a);
    if (!f(s.substr(a, b == std::string_view::npos ? std::string_view::npos : b - a))) return;
    if (b == std::string_view::npos) return;
    a = b + 1;
  }
}

// Bytes of a text file as UTF-8: UTF-16 after its byte-order mark, else by the game's rule for
// theme files; says which in `informe`.
std::string a_utf8(std::string_view bytes, const char* tipus, std::vector<Troballa>& informe) {
  if (es_utf16(bytes)) {
    informe.push_back({0, Gravetat::nota, "import-input", {std::string(tipus) + ":utf16"}});
    return utf16_a_utf8(bytes);
  }
  const bool utf8 = cp850::file_is_utf8(bytes);
  informe.push_back({0, Gravetat::nota, "import-input", {std::string(tipus) + (utf8 ? ":utf8" : ":cp850")}});
  if (!utf8) return cp850::to_utf8(bytes);
  // The mark must go before the lines are read: left in place, it would hide a '#' at the start of
  // a list's first line.
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  return std::string(bytes);
}

}  // namespace

// Only a byte-order mark identifies UTF-16: FF FE for little-endian, FE FF for big-endian. Text
// without one is handled as UTF-8 or code page 850.
bool es_utf16(std::string_view b) {
  return b.size() >= 2 && ((b[0] == '\xFF' && b[1] == '\xFE') || (b[0] == '\xFE' && b[1] == '\xFF'));
}

// Requires that es_utf16 holds for `b`, since the first byte is read unchecked to learn the byte
// order.
std::string utf16_a_utf8(std::string_view b) {
  const bool gran = b[0] == '\xFE';
  const auto unitat = [&](std::size_t i) {
    const auto x = static_cast<unsigned char>(b[i]), y = static_cast<unsigned char>(b[i + 1]);
    return static_cast<char32_t>(gran ? (x << 8 | y) : (y << 8 | x));
  };
  std::string s;
  s.reserve(b.size());
  std::size_t i = 2;
  for (; i + 1 < b.size(); i += 2) {
    char32_t cp = unitat(i);
    // A high surrogate counts only when a whole low one follows. D83D DE00 gives 0x10000 + (0x3D
    // << 10) + 0x200 = U+1F600, and the extra step below skips the second unit.
    if (cp >= 0xD800 && cp < 0xDC00 && i + 3 < b.size() && unitat(i + 2) >= 0xDC00 &&
        unitat(i + 2) < 0xE000) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (unitat(i + 2) - 0xDC00);
      i += 2;
    } else if (cp >= 0xD800 && cp < 0xE000) {
      // A surrogate without its partner becomes U+FFFD and uses up one unit, so the unit after it
      // is still read.
      cp = 0xFFFD;
    }
    s += utf8_de(cp);
  }
  // An odd byte at the end is half a unit and is shown as U+FFFD too.
  if (i < b.size()) s += utf8_de(0xFFFD);
  return s;
}

// Sets `id` to the language whose texts are to be imported and adds a note saying which. When the
// language asked for is not there, it adds an error, returns false and leaves `id` as it was.
bool triar_llengua(const Vocabulari& v, std::string_view llengua, std::string& id,
                   std::vector<Troballa>& informe) {
  std::string locale;
  if (llengua.empty()) {
    id.clear();
    // With no language asked for, the order of preference is the language with id "0", the first
    // one listed, the id of the first text found in any entry, and "0" when there is nothing at
    // all.
    for (const auto& l : v.llengues)
      if (l.id == "0") id = l.id, locale = l.locale;
    if (id.empty() && !v.llengues.empty()) id = v.llengues[0].id, locale = v.llengues[0].locale;
    if (id.empty())
      for (const auto& e : v.entrades)
        if (!e.empty()) {
          id = e[0].id;
          break;
        }
    if (id.empty()) id = "0";
  } else {
    const std::string vol = minuscules(llengua);
    bool trobat = false;
    for (const auto& l : v.llengues) {
      const std::string te = minuscules(l.locale);
      // Either the full name or the language part alone may match, so "ca" finds "ca_ES". The
      // first match in the order of the list is taken.
      if (te == vol || subetiqueta(te) == subetiqueta(vol)) {
        id = l.id, locale = l.locale;
        trobat = true;
        break;
      }
    }
    if (!trobat) {
      // The error lists what could have been asked for, using the id where a language has no
      // locale, or "-" when none is listed.
      std::string hi;
      for (const auto& l : v.llengues)
        hi += (hi.empty() ? "" : ", ") + (l.locale.empty() ? "id " + l.id : l.locale);
      informe.push_back(
          {0, Gravetat::error, "import-no-language", {std::string(llengua), hi.empty() ? "-" : hi}});
      return false;
    }
  }
  informe.push_back({0, Gravetat::nota, "import-language", {id, locale}});
  return true;
}

// Gives one Entrada for each entry, even one with no text in this language. Its answer stays empty
// and importar reports it as skipped, so no entry disappears unseen.
std::vector<Entrada> entrades_de(const Vocabulari& v, std::string_view id) {
  std::vector<Entrada> r;
  r.reserve(v.entrades.size());
  for (std::size_t n = 0; n < v.entrades.size(); ++n) {
    const auto& e = v.entrades[n];
    Entrada x;
    // The entry's own id names it in reports; when it is missing or blank, its position counted
    // from 1 does.
    x.lloc = n < v.ids.size() && !v.ids[n].empty() ? v.ids[n] : std::to_string(n + 1);
    for (const auto& t : e)
      if (t.id == id) {
        x.resposta = t.text;
        x.pista = t.comentari;
        break;
      }
    r.push_back(std::move(x));
  }
  return r;
}

std::vector<Entrada> llegir_llista(std::string_view bytes, std::string& titol,
                                   std::vector<Troballa>& informe) {
  const std::string text = a_utf8(bytes, "list", informe);
  titol.clear();
  bool te_titol = false;
  std::vector<Entrada> r;
  int n = 0, de_mes = 0;
  int sense_tab = 0, primera_sense_tab = 0;
  std::string text_sense_tab;
  per_tros(text, '\n', [&](std::string_view linia) {
    ++n;
    if (!linia.empty() && linia.back() == '\r') linia.remove_suffix(1);
    if (linia.find_first_not_of(" \t\r") == std::string_view::npos) return true;
    if (linia.front() == '#') {  // a comment; the first before any answer is the description
      const std::size_t p = linia.find_first_not_of("# \t");
      if (!te_titol && r.empty() && de_mes == 0 && p != std::string_view::npos) {
        titol = linia.substr(p);
        te_titol = true;
      }
      return true;
    }
    if (static_cast<int>(r.size()) == kEntradesMax) {
      ++de_mes;
      return true;
    }
    const std::size_t tab = linia.find('\t');
    if (tab == std::string_view::npos && sense_tab++ == 0) {
      primera_sense_tab = n;
      text_sense_tab = linia.substr(0, 200);
    }
    Entrada e;
    e.linia = n;
    e.lloc = std::to_string(n);
    e.resposta = linia.substr(0, tab);
    if (tab != std::string_view::npos) e.pista = linia.substr(tab + 1);
    r.push_back(std::move(e));
    return true;
  });
  if (te_titol) informe.push_back({0, Gravetat::nota, "import-description-list", {titol}});
  // A line without a tab is an answer without a clue; a clue written after another mark (a
  // semicolon, spaces) would become part of the answer, so it is said.
  if (sense_tab)
    informe.push_back({primera_sense_tab,
                       Gravetat::avis,
                       "import-list-no-tab",
                       {std::to_string(sense_tab), std::string(text_sense_tab)}});
  if (de_mes)
    informe.push_back(
        {0, Gravetat::avis, "import-skip-many", {std::to_string(de_mes), std::to_string(kEntradesMax)}});
  return r;
}

std::vector<Entrada> llegir_tvk(std::string_view bytes, std::string& titol, std::vector<Troballa>& informe) {
  // Ctrl-Z ends the text; in UTF-16 a byte 1A may be half of another character.
  std::string text = a_utf8(es_utf16(bytes) ? bytes : bytes.substr(0, bytes.find('\x1A')), "tvk", informe);
  // For text that is not UTF-16 the cut was made before the encoding was judged, so bytes after
  // Ctrl-Z have no say in it. This second cut finds the mark in converted UTF-16; without one, the
  // minimum leaves the text whole.
  text.resize(std::min(text.size(), text.find('\x1A')));
  // Lines by the game's rule, whole.
  std::vector<Entrada> r;
  std::string resposta, linia;
  bool te_resposta = false;
  int n = 0, de_mes = 0;
  titol.clear();
  std::size_t p = 0;
  // Hands llegir_linia one byte at a time, and -1 at the end of the text. The cast keeps a byte
  // 0xFF from being taken for the end.
  const auto seguent = [&] { return p < text.size() ? static_cast<unsigned char>(text[p++]) : -1; };
  while (llegir_linia(seguent, linia, std::string::npos)) {
    ++n;
    if (n == 1) {
      titol = std::move(linia);
    } else if (!te_resposta) {
      resposta = std::move(linia);
      te_resposta = true;
    } else {
      te_resposta = false;
      if (static_cast<int>(r.size()) == kEntradesMax)
        ++de_mes;
      else
        r.push_back({std::move(resposta), std::move(linia), std::to_string(n - 1), n - 1});
    }
    // The string may have been moved from, which leaves its content unspecified, so it is emptied
    // before it is used again.
    linia.clear();
  }
  // An odd number of lines after the title leaves an answer with no clue line; it is reported and
  // not added.
  if (te_resposta) informe.push_back({n, Gravetat::avis, "last-answer-alone", {resposta}});
  if (de_mes)
    informe.push_back(
        {0, Gravetat::avis, "import-skip-many", {std::to_string(de_mes), std::to_string(kEntradesMax)}});
  return r;
}

Resultat importar(std::string_view titol, const std::vector<Entrada>& entrades, std::string_view tija,
                  Codificacio codificacio) {
  Resultat r;
  Canvis canvis;
  std::string desc = convertir(titol, false, canvis);
  if (desc.empty()) {
    desc = convertir(tija, false, canvis);
    r.informe.push_back({0, Gravetat::nota, "import-description-stem", {u8(desc)}});
  }
  if (desc.size() > static_cast<std::size_t>(kTitolMax)) {
    desc = retallar(desc, kTitolMax, "");
    r.informe.push_back({1, Gravetat::avis, "import-description-cut", {std::to_string(kTitolMax), u8(desc)}});
  }
  r.descripcio = u8(desc);
  const char* fi = codificacio == Codificacio::cp850 ? "\r\n" : "\n";
  std::string out = desc + fi;
  std::set<std::string> vistes;
  int sense_pista = 0, de_mes = 0;
  for (std::size_t n = 0; n < entrades.size(); ++n) {
    const Entrada& e = entrades[n];
    const std::string num = e.lloc.empty() ? std::to_string(n + 1) : e.lloc;
    const std::string resposta = convertir(e.resposta, true, canvis);
    const auto salta = [&](const char* codi, const std::string& que) {
      r.informe.push_back({e.linia, Gravetat::avis, codi, {num, u8(que)}});
    };
    if (resposta.empty()) {
      salta("import-skip-empty", "");
      continue;
    }
    if (resposta.size() > static_cast<std::size_t>(kParaulaMax)) {
      salta("import-skip-long", resposta);
      continue;
    }
    const ::Tauler t = ::disposar(resposta);
    if (!t.tallades.empty()) {
      salta("import-skip-word", t.tallades[0]);
      continue;
    }
    if (!t.perdut.empty()) {
      salta("import-skip-board", resposta);
      continue;
    }
    bool tecla = false;
    for (char c : resposta) tecla |= es_lletra(c);
    if (!tecla) {
      salta("import-skip-no-letter", resposta);
      continue;
    }
    std::string pista = convertir(e.pista, false, canvis);
    if (!vistes.insert(resposta + '\n' + pista).second) {
      salta("import-skip-duplicate", resposta);
      continue;
    }
    if (r.respostes == kEntradesMax) {
      ++de_mes;
      continue;
    }
    if (pista.size() > static_cast<std::size_t>(kDescripMax)) {
      const std::size_t abans = pista.size();
      pista = retallar(pista, kDescripMax, "...");
      r.informe.push_back({e.linia,
                           Gravetat::avis,
                           "import-clue-cut",
                           {u8(resposta), std::to_string(abans), std::to_string(pista.size()), u8(pista)}});
    }
    if (pista.empty()) ++sense_pista;
    out += resposta + fi + pista + fi;
    ++r.respostes;
  }
  if (de_mes)
    r.informe.push_back(
        {0, Gravetat::avis, "import-skip-many", {std::to_string(de_mes), std::to_string(kEntradesMax)}});
  if (sense_pista) r.informe.push_back({0, Gravetat::nota, "import-no-clue", {std::to_string(sense_pista)}});
  for (const auto& [cp, on] : canvis.perduts)
    r.informe.push_back({0, Gravetat::avis, "import-dropped", {nom_caracter(cp), on}});
  for (const auto& [cp, on] : canvis.substituts)
    r.informe.push_back(
        {0, Gravetat::avis, "import-replaced", {nom_caracter(cp), u8(cp850::plain_form(cp)), on}});
  if (r.respostes == 0) {
    r.informe.push_back({0, Gravetat::error, "import-nothing", {}});
    return r;
  }
  // UTF-8 after its byte-order mark: the game reads it back as these very code page 850 bytes
  // (from_utf8 undoes to_utf8 for every byte), and the mark keeps it UTF-8 when a teacher's
  // editor later adds a character of another script, which would make the file pass for code
  // page 850 (cp850::file_is_utf8).
  if (codificacio == Codificacio::utf8) {
    r.tvk = "\xEF\xBB\xBF" + cp850::to_utf8(out);
    return r;
  }
  // Code page 850 bytes that happen to be valid UTF-8 of code page 850 characters (├® is C3 A9,
  // an é) would be read as UTF-8; the same text in UTF-8 after a byte-order mark reads the same.
  if (cp850::file_is_utf8(out)) {
    out = "\xEF\xBB\xBF" + cp850::to_utf8(out);
    r.informe.push_back({0, Gravetat::nota, "import-utf8", {}});
  }
  r.tvk = std::move(out);
  return r;
}

Resultat importar(const Vocabulari& v, std::string_view llengua, std::string_view tija,
                  Codificacio codificacio) {
  std::vector<Troballa> abans;
  std::string id;
  if (!triar_llengua(v, llengua, id, abans)) {
    Resultat r;
    r.informe = std::move(abans);
    return r;
  }
  Resultat r = importar(v.titol, entrades_de(v, id), tija, codificacio);
  for (const auto& l : v.llengues)
    if (l.id == id) r.locale = l.locale;
  if (v.entrades_de_mes)
    abans.push_back({0,
                     Gravetat::avis,
                     "import-skip-many",
                     {std::to_string(v.entrades_de_mes), std::to_string(kEntradesMax)}});
  r.informe.insert(r.informe.begin(), abans.begin(), abans.end());
  return r;
}

// Reads records separated by 0x1E with fields separated by 0x1F. "T" gives the title, "L" a
// language, "E" opens an entry, and each "X" adds a text to the entry opened last, so the order of
// the records matters. Records that are unknown or too short are ignored.
Vocabulari vocabulari_serialitzat(std::string_view s) {
  Vocabulari v;
  per_tros(s, '\x1E', [&](std::string_view registre) {
    const std::vector<std::string> f = partir(registre, '\x1F', 4);
    if (f[0] == "T" && f.size() > 1) {
      v.titol = f[1];
    } else if (f[0] == "L" && f.size() > 2) {
      if (v.llengues.size() < kLlenguesMax) v.llengues.push_back({f[1], f[2]});
    } else if (f[0] == "E") {
      if (static_cast<int>(v.entrades.size()) < kEntradesMax) {
        v.entrades.emplace_back();
        // Pushed together with the entry, blank if need be, so that `ids` and `entrades` keep the
        // same indexes for entrades_de.
        v.ids.push_back(f.size() > 1 ? f[1] : "");
      } else
        ++v.entrades_de_mes;
    } else if (f[0] == "X" && f.size() > 3 && !v.entrades.empty() && v.entrades_de_mes == 0 &&
               v.entrades.back().size() < kLlenguesMax) {
      v.entrades.back().push_back({f[1], f[2], f[3]});
    }
    return true;
  });
  return v;
}

}  // namespace tema
