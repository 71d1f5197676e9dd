// The checker. Every rule it reports by is the game's own, called: the theme rules (game/regles.h),
// the code page 850 rule and the fonts' widths.
#include "themetool/revisa.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <system_error>

#include "game/torvik.h"
#include "platform/dos/cp850.h"
#include "platform/dos/graphics.h"
#include "themetool/fitxers.h"
#include "themetool/importa.h"

namespace tema {

namespace {

namespace fs = std::filesystem;

// Widths from textwidth are held against this in pixels; a line of exactly 640 passes.
constexpr int kAmplePantalla = 640;
// Findings of lines kept for one file; past them only their number and worst severity are told.
constexpr std::size_t kTroballesMax = 2000;

// The findings of a file, within kTroballesMax.
struct Recull {
  // The caller's own list, not a copy, so what it already holds (the encoding and description
  // findings) counts towards kTroballesMax.
  std::vector<Troballa>& t;
  int amagades = 0;
  Gravetat pitjor = Gravetat::nota;
  // Empties `v` once its findings are moved or counted, so the caller can fill the same vector
  // again for the next pair.
  void afegir(std::vector<Troballa>& v) {
    for (auto& x : v) {
      if (t.size() < kTroballesMax) {
        t.push_back(std::move(x));
      } else {
        ++amagades;
        // The comparison relies on Gravetat being declared from mildest to worst.
        if (x.gravetat > pitjor) pitjor = x.gravetat;
      }
    }
    v.clear();
  }
};

// Code page 850 to UTF-8, which the arguments of a Troballa must be in.
std::string u8(std::string_view cp) { return cp850::to_utf8(cp); }

std::string rtrim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

std::string ltrim(std::string s) {
  const std::size_t p = s.find_first_not_of(' ');
  return p == std::string::npos ? "" : s.substr(p);
}

// A line by the game's rule (llegir_linia), but whole; false when no line is left.
bool llegir_linia(const std::string& b, std::size_t& p, std::string& linia) {
  // The cast keeps a byte FF as 255, distinct from the -1 that marks the end. With npos as the
  // limit nothing is cut here, so the checks can measure what a line loses.
  return ::llegir_linia([&] { return p < b.size() ? static_cast<unsigned char>(b[p++]) : -1; }, linia,
                        std::string::npos);
}

// What cleaning cut off a line, if anything but spaces.
void tallat(std::vector<Troballa>& t, int lin, const char* codi, const std::string& linia,
            const std::string& net, int max) {
  // Trailing spaces are dropped first, so losing only those gives no finding. The lost part is
  // whatever follows the first net.size() bytes: a 45-character line kept to 40 reports 45, the
  // limit and the last five characters.
  const std::string tot = rtrim(linia);
  if (tot.size() <= net.size()) return;
  t.push_back({lin,
               Gravetat::avis,
               codi,
               {std::to_string(tot.size()), std::to_string(max), u8(ltrim(tot.substr(net.size())))}});
}

// A control byte is spelled out, 1B as "\x1B", so that it can be read in a message; any other byte
// is converted to UTF-8.
std::string caracter(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (u < 0x20) {
    char b[8];
    std::snprintf(b, sizeof b, "\\x%02X", u);
    return b;
  }
  return u8(std::string(1, c));
}

void revisar_resposta(std::vector<Troballa>& t, int lin, const std::string& linia) {
  const std::string maj = resposta_de(linia);
  const std::string net = netejar(linia, kCopiaParaula, kParaulaMax);
  tallat(t, lin, "answer-cut", linia, net, kParaulaMax);
  // With no answer left there are no characters or board to examine, and "no-letter" would only
  // say the same again.
  if (maj.empty()) {
    t.push_back({lin, Gravetat::avis, "answer-empty", {}});
    return;
  }
  if (maj != net) t.push_back({lin, Gravetat::nota, "lowercase", {u8(maj)}});
  std::string mostrats;
  std::set<char> vists;
  bool tecla = false;
  for (const char c : maj) {
    if (es_lletra(c)) {
      tecla = true;
      continue;
    }
    // A space needs no mention, and `vists` lets a repeated character through only once.
    if (c == ' ' || !vists.insert(c).second) continue;
    if (c == '\x87' || c == '\xA4') {  // ç and ñ: their capitals are keys
      // These do not set `tecla`: an answer made only of them gets "no-letter" as well. They also
      // stay out of the "shown" list.
      t.push_back(
          {lin, Gravetat::avis, "lowercase-key", {caracter(c), caracter(c == '\x87' ? '\x80' : '\xA5')}});
      continue;
    }
    mostrats += (mostrats.empty() ? "" : " ") + caracter(c);
  }
  if (!mostrats.empty()) t.push_back({lin, Gravetat::nota, "shown", {mostrats}});
  if (!tecla) t.push_back({lin, Gravetat::avis, "no-letter", {}});
  // The board's lines are joined first, as "ONE" / "TWO", because each word-long finding quotes
  // the whole board beside the word that was split.
  const ::Tauler tauler = ::disposar(maj);
  std::string linies;
  for (const auto& l : tauler.linies) linies += (linies.empty() ? "\"" : " / \"") + u8(l) + "\"";
  for (const auto& w : tauler.tallades)
    t.push_back({lin, Gravetat::avis, "word-long", {u8(w), std::to_string(w.size()), linies}});
  if (!tauler.perdut.empty()) t.push_back({lin, Gravetat::avis, "board-lost", {u8(tauler.perdut)}});
}

void revisar_pista(std::vector<Troballa>& t, int lin, const std::string& linia) {
  const std::string net = pista_de(linia);
  tallat(t, lin, "clue-cut", linia, net, kDescripMax);
  if (net.empty()) {
    t.push_back({lin, Gravetat::nota, "clue-none", {}});
    return;
  }
  // textwidth measures in the style set last, so the font has to be chosen before the clue is
  // measured.
  settextstyle(SANS_SERIF_FONT, HORIZ_DIR, 3);
  const int ample = textwidth(net.c_str());
  if (pista_petita(ample)) {
    t.push_back({lin, Gravetat::nota, "clue-small-font", {std::to_string(ample)}});
    // This stays in force to the end of the function, so the widths compared with the screen below
    // are those of the small font.
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
  }
  std::vector<std::string> linies{net};
  // tall.fi1 is both the length of the first line and the index of the character at the cut; the
  // second line starts at tall.inici2.
  if (const TallPista tall = tallar_pista(net); tall.dues_linies) {
    linies = {net.substr(0, tall.fi1), net.substr(tall.inici2)};
    // Counted from 1 for the reader: a cut at index 40 is told as character 41.
    const std::string on = std::to_string(tall.fi1 + 1);
    if (!tall.amb_marca)
      t.push_back({lin, Gravetat::avis, "clue-no-cut", {u8(linies[0]), u8(linies[1])}});
    else if (net[tall.fi1] == ' ')
      t.push_back({lin, Gravetat::nota, "clue-two-lines", {on, u8(linies[0]), u8(linies[1])}});
    else
      t.push_back({lin,
                   Gravetat::nota,
                   "clue-two-lines-mark",
                   {on, u8(linies[0]), u8(linies[1]), caracter(net[tall.fi1])}});
  }
  int mes = 0;
  // The widest line decides, so a clue in two lines gives at most one off-screen finding.
  for (const auto& l : linies) mes = std::max(mes, textwidth(l.c_str()));
  if (mes > kAmplePantalla) t.push_back({lin, Gravetat::avis, "clue-off-screen", {std::to_string(mes)}});
}

int linia_de(std::string_view b, std::size_t pos) {
  int n = 1;
  for (std::size_t i = 0; i < pos && i < b.size(); ++i) n += b[i] == '\n';
  return n;
}

// The encoding and why, by the game's rule (cp850::file_is_utf8); the text as the game decodes it.
std::string codificacio(std::string_view b, std::vector<Troballa>& t) {
  if (es_utf16(b)) {  // the game has no UTF-16: it takes the bytes as they stand
    t.push_back({0, Gravetat::avis, "encoding-utf16", {b[0] == '\xFF' ? "FF FE" : "FE FF"}});
    return std::string(b);
  }
  // The mark is left out of `cos`; it holds no newline, so line numbers are the same with or
  // without it.
  const bool bom = b.substr(0, 3) == "\xEF\xBB\xBF";
  if (cp850::file_is_utf8(b)) {
    t.push_back({0, Gravetat::nota, bom ? "encoding-bom" : "encoding-utf8", {}});
    const std::string_view cos = b.substr(bom ? 3 : 0);
    std::set<std::string> dits;
    std::size_t vist = 0;  // the line of a position, counted on as the scan goes
    int lin = 1;
    for (std::size_t i = 0; i < cos.size();) {
      const std::size_t a = i;
      const char32_t cp = cp850::decode_utf8(cos, i);
      // A character that decodes and has a place in code page 850 arrives unchanged and needs no
      // finding.
      if (cp != 0xFFFFFFFF && cp850::from_unicode(cp) >= 0) continue;
      std::string nom(cos.substr(a, i - a));
      // All undecodable bytes share the replacement character as their name, so they give one
      // finding between them, at the first.
      if (cp == 0xFFFFFFFF) nom = "\xEF\xBF\xBD";
      // `vist` only moves forward, so newlines are counted once over the whole text and not again
      // from the top for each character.
      for (; vist < a; ++vist) lin += cos[vist] == '\n';
      // Each character is told once, on the line where it first appears; the size test bounds the
      // findings for a file with very many different ones.
      if (!dits.insert(nom).second || dits.size() > kTroballesMax) continue;
      // A character written in its plain form loses nothing a player needs; one shown as "?" does.
      if (const char* pla = cp == 0xFFFFFFFF ? nullptr : cp850::plain_form(cp))
        t.push_back({lin, Gravetat::nota, "utf8-plain", {nom, u8(pla)}});
      else
        t.push_back({lin, Gravetat::avis, "utf8-lost", {nom}});
    }
    return cp850::from_utf8(cos);
  }
  bool alt = false;
  for (const char c : b) alt |= static_cast<unsigned char>(c) > 127;
  if (!alt) {
    t.push_back({0, Gravetat::nota, "encoding-ascii", {}});
  } else {
    // Looks for the first reason the bytes were not taken as UTF-8, a sequence that does not
    // decode or a character outside the alphabet, and stops there: one reason is enough.
    for (std::size_t i = 0; i < b.size();) {
      const std::size_t a = i;
      const char32_t cp = cp850::decode_utf8(b, i);
      if (cp == 0xFFFFFFFF) {
        t.push_back({0, Gravetat::nota, "encoding-cp850-invalid", {std::to_string(linia_de(b, a))}});
        break;
      }
      if (!cp850::of_our_alphabet(cp)) {
        t.push_back({0,
                     Gravetat::nota,
                     "encoding-cp850-nocp",
                     {std::string(b.substr(a, i - a)), std::to_string(linia_de(b, a))}});
        break;
      }
    }
  }
  return std::string(b);
}

// A theme file as saber_activitat (temes.cpp) takes one.
bool es_tema(const fs::directory_entry& e) {
  const std::string nom = e.path().filename().string();
  std::error_code ec;
  // With an error code, a file that cannot be examined counts as no theme instead of throwing.
  return es_nom_de_tema(nom) && fs::is_regular_file(e.path(), ec);
}

void revisar_carpeta(const fs::path& fitxer, std::vector<Troballa>& t) {
  const std::string nom = fitxer.filename().string();
  std::error_code ec;
  if (!es_nom_de_tema(nom)) {
    t.push_back({0, Gravetat::avis, "not-listed", {}});
    return;
  }
  const std::string meu = nom_selector(nom);
  t.push_back({0, Gravetat::nota, "name", {u8(meu)}});
  // A bare file name has an empty parent path, which could not be opened as a folder.
  const fs::path carpeta = fitxer.has_parent_path() ? fitxer.parent_path() : fs::path(".");
  int n = 0;
  bool llistat = false;
  // An error while opening or advancing ends the loop; the count then covers the entries met so
  // far.
  for (fs::directory_iterator it(carpeta, ec), fi; !ec && it != fi; it.increment(ec)) {
    if (!es_tema(*it)) continue;
    ++n;
    std::error_code e2;
    // Compares the files themselves, not the spelling of their paths, so this file is not reported
    // as colliding with itself.
    const bool jo = fs::equivalent(it->path(), fitxer, e2);
    // `n` already includes this entry: the file is listed if it is among the first kMaxTemes
    // themes in the order the folder gives them.
    if (n <= kMaxTemes && jo) llistat = true;
    const std::string altre = it->path().filename().string();
    if (!jo && nom_selector(altre) == meu) {
      // A name on disk may be UTF-8 already; converting it again would garble its accents.
      const std::string mostra = cp850::valid_utf8(altre) ? altre : u8(altre);
      t.push_back({0, Gravetat::avis, "name-collision", {u8(meu), mostra}});
    }
  }
  if (n > kMaxTemes)
    t.push_back({0,
                 llistat ? Gravetat::nota : Gravetat::avis,
                 llistat ? "too-many-listed" : "too-many",
                 {std::to_string(n)}});
}

// A KVTML file by its name or its first characters ("<?xml", "<kvtml"), in any encoding the
// import reads.
bool es_kvtml(const fs::path& fitxer, std::string_view b) {
  std::string ext = fitxer.extension().string();
  // Setting this bit makes ASCII capitals small and leaves the dot as it is, so ".KVTML" matches
  // too.
  for (char& c : ext) c = static_cast<char>(c | 0x20);
  if (ext == ".kvtml") return true;
  // The start of the file is enough to recognise it. The converted text needs a variable of its
  // own because `b` becomes a view into it.
  const std::string utf16 = es_utf16(b) ? utf16_a_utf8(b.substr(0, 1024)) : "";
  if (es_utf16(b)) b = utf16;
  if (b.substr(0, 3) == "\xEF\xBB\xBF") b.remove_prefix(3);
  const std::size_t p = b.find_first_not_of(" \t\r\n");
  // Empty, or nothing but white space.
  if (p == std::string_view::npos) return false;
  b.remove_prefix(p);
  return b.starts_with("<?xml") || b.starts_with("<kvtml");
}

}  // namespace

std::string nom_selector(const std::string& fitxer) { return nom_al_selector(fitxer); }

std::vector<Troballa> revisar_text(std::string_view bytes) {
  std::vector<Troballa> t;
  const std::size_t z = bytes.find(kFiDeText);
  if (z != std::string_view::npos) {
    if (z + 1 < bytes.size())
      t.push_back({linia_de(bytes, z), Gravetat::avis, "ctrl-z", {std::to_string(bytes.size() - z - 1)}});
    // Cut before the encoding is judged, so bytes after the end mark cannot influence it.
    bytes = bytes.substr(0, z);
  }
  // From here on the text is in the game's single-byte form, where one byte is one character and
  // lengths can be compared with the limits.
  const std::string text = codificacio(bytes, t);
  std::size_t p = 0;
  std::string linia, pista;
  int lin = 1;
  const bool buit = !llegir_linia(text, p, linia);
  if (buit) linia.clear();
  const std::string titol = titol_de(linia);
  if (titol.empty())
    t.push_back({1, Gravetat::nota, "description-empty", {}});
  else
    t.push_back({1, Gravetat::nota, "description", {u8(titol)}});
  tallat(t, 1, "description-cut", linia, titol, kTitolMax);
  // escriure_titol (presentacio.cpp): the stroked font at size 2, centred on the screen.
  settextstyle(SANS_SERIF_FONT, HORIZ_DIR, 2);
  if (const int w = textwidth(titol.c_str()); w > kAmplePantalla)
    t.push_back({1, Gravetat::avis, "description-off-screen", {std::to_string(w)}});
  int parelles = 0;
  // Only findings of answers and clues go through this; the totals at the end are added directly
  // and so are never hidden by the limit.
  Recull recull{t};
  std::vector<Troballa> parella;
  std::string sola;  // an answer without its clue line, at the end
  for (;;) {
    if (!llegir_linia(text, p, linia)) break;
    ++lin;
    if (!llegir_linia(text, p, pista)) {
      sola = u8(rtrim(linia));
      parella.push_back({lin, Gravetat::avis, "last-answer-alone", {sola}});
      recull.afegir(parella);
      break;
    }
    revisar_resposta(parella, lin, linia);
    ++lin;
    revisar_pista(parella, lin, pista);
    recull.afegir(parella);
    ++parelles;
  }
  // Carries the worst severity among the hidden findings, so the exit status from estat is the
  // same as if they had all been listed.
  if (recull.amagades) t.push_back({0, recull.pitjor, "more-findings", {std::to_string(recull.amagades)}});
  // With no pairs, `lin` is still 1 if there was at most a description, and 2 if one answer stood
  // without its clue; that picks the error below and whether it quotes the answer.
  t.push_back({0, Gravetat::nota, "pairs", {std::to_string(parelles)}});
  // The game lists a theme without a pair and plays a blank board with it: no theme to ship.
  if (parelles == 0)
    t.push_back({0, Gravetat::error,
                 buit      ? "no-pairs-file"
                 : lin > 1 ? "no-pairs-clue"
                           : "no-pairs",
                 lin > 1 ? std::vector<std::string>{sola} : std::vector<std::string>{}});
  return t;
}

std::vector<Troballa> revisar(const fs::path& fitxer) {
  std::string bytes;
  Troballa error;
  // A file that cannot be read gives that error alone.
  if (!llegir_fitxer(fitxer, kMidaMaxima, bytes, error)) return {error};
  // What import takes is not checked as a theme: its lines would be read as answers.
  std::string ext = fitxer.extension().string();
  for (char& c : ext) c = static_cast<char>(c | 0x20);
  // Tested before the extension, so KVTML content in a file named .txt is still sent to the KVTML
  // import.
  if (es_kvtml(fitxer, bytes)) return {{0, Gravetat::error, "use-import-kvtml", {}}};
  if (ext == ".txt") return {{0, Gravetat::error, "use-import-list", {}}};
  std::vector<Troballa> t = revisar_text(bytes);
  revisar_carpeta(fitxer, t);
  return t;
}

}  // namespace tema
