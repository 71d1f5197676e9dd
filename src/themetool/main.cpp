// quilm-theme: checks theme files as the game will read them, and imports word lists (KVTML
// vocabularies, plain lists, UTF-8 theme files) as theme files of the game.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/dos/cp850.h"
#include "themetool/carpetes.h"
#include "themetool/fitxers.h"
#include "themetool/importa.h"
#include "themetool/kvtml.h"
#include "themetool/missatges.h"
#include "themetool/revisa.h"

namespace {

namespace fs = std::filesystem;
using namespace tema;

// Turns the command line into one of two runs, a check of theme files or an import of word lists,
// and returns the worst status met as the exit code. main fills an Opcions and hands it to
// revisar_fitxers or importar_fitxers. A check reports file by file as it goes; an import first
// works through the whole list and then reports, since its remarks on folders need the finished
// set of output paths, `escrits`, which also keeps one input of a run from writing over another's
// theme. Findings travel as Troballa values and are worded at printing, apart from a few arguments
// that traduir words beforehand.
struct Opcions {
  std::string ordre;
  std::vector<std::string> fitxers;
  fs::path carpeta;  // -o's; empty: the player's folder of each vocabulary's language
  bool json = false, forca = false, cp850 = false;
  std::string llengua;
};

// A name that is not valid UTF-8 is read as code page 850, so that the terminal and the JSON get
// UTF-8 either way. For showing only: files are opened by the name as given.
std::string nom_visible(const std::string& s) { return cp850::valid_utf8(s) ? s : cp850::to_utf8(s); }

// A line of the report on the terminal: names and texts come from files, and a control character
// in them (an escape sequence that retitles the terminal) is shown as '?', as the game shows it.
void escriure(std::FILE* f, const std::string& linia) {
  // The line end is added after printable, which would otherwise turn it into '?' with the other
  // control characters.
  const std::string s = cp850::printable(linia) + "\n";
  std::fwrite(s.data(), 1, s.size(), f);
}

// Fixed English words for the JSON's "severity", whatever the user's language; imprimir takes
// translated ones from frase.
const char* gravetat(Gravetat g) {
  return g == Gravetat::error ? "error" : g == Gravetat::avis ? "warning" : "note";
}

void imprimir(const std::string& fitxer, const std::vector<Troballa>& t, Llengua ll) {
  for (const auto& x : t) {
    const std::string on = fitxer + (x.linia > 0 ? ":" + std::to_string(x.linia) : "");
    const char* g = x.gravetat == Gravetat::error  ? "severity-error"
                    : x.gravetat == Gravetat::avis ? "severity-avis"
                                                   : "severity-nota";
    escriure(stdout, on + ": " + frase(g, ll) + ": " + text(x, ll));
  }
}

std::string json_troballes(const std::vector<Troballa>& t, Llengua ll) {
  std::string s = "[";
  for (std::size_t i = 0; i < t.size(); ++i) {
    const auto& x = t[i];
    s += (i ? ",\n    {" : "\n    {");
    s += "\"line\": " + std::to_string(x.linia) + ", \"severity\": \"" + gravetat(x.gravetat) +
         "\", \"code\": " + json(x.codi) + ", \"message\": " + json(text(x, ll)) + ", \"args\": [";
    for (std::size_t k = 0; k < x.args.size(); ++k) s += (k ? ", " : "") + json(x.args[k]);
    s += "]}";
  }
  return s + (t.empty() ? "]" : "\n  ]");
}

// The summary of a file's check: what its worst finding is about.
std::string resum(const std::vector<Troballa>& t) {
  // Below 2 there is no error to explain, and the status itself picks the phrase. From 2 up, the
  // first error of a known kind decides, so the order of the findings matters; errors of other
  // kinds get the general "summary-2".
  const int e = estat(t);
  if (e < 2) return "summary-" + std::to_string(e);
  for (const auto& x : t) {
    if (x.gravetat != Gravetat::error) continue;
    if (x.codi.starts_with("use-import") || x.codi == "too-big") return "summary-2-import";
    if (x.codi.starts_with("no-pairs")) return "summary-2-empty";
  }
  return "summary-2";
}

int revisar_fitxers(const Opcions& o, Llengua ll) {
  int pitjor = 0;
  std::string js = "{\"files\": [";
  for (std::size_t i = 0; i < o.fitxers.size(); ++i) {
    const std::string& f = o.fitxers[i];
    const auto t = revisar(f);
    const int e = estat(t);
    pitjor = std::max(pitjor, e);
    if (o.json) {
      js += (i ? ",\n" : "\n") + std::string("  {\"file\": ") + json(nom_visible(f)) +
            ", \"status\": " + std::to_string(e) + ", \"findings\": " + json_troballes(t, ll) + "}";
    } else {
      imprimir(nom_visible(f), t, ll);
      escriure(stdout, nom_visible(f) + ": " + frase(resum(t), ll));
    }
  }
  // The JSON is gathered in `js` and printed once the overall status is known; the text report has
  // already gone out file by file.
  if (o.json) std::printf("%s\n], \"status\": %d}\n", js.c_str(), pitjor);
  return pitjor;
}

// `ext` must be in lower case: setting bit 0x20 folds ASCII capitals ('T', 0x54, becomes 't',
// 0x74) and leaves '.' (0x2E) as it is, so "A.TVK" ends in ".tvk".
bool acaba_en(const std::string& s, const char* ext) {
  const std::size_t n = std::strlen(ext);
  if (s.size() < n) return false;
  for (std::size_t i = 0; i < n; ++i)
    if ((s[s.size() - n + i] | 0x20) != ext[i]) return false;
  return true;
}

bool sembla_xml(std::string_view bytes) {
  // The first 1024 bytes are enough to find the first character that is not blank. The converted
  // text needs a variable of its own because `b` is a view into it.
  const std::string utf16 = es_utf16(bytes) ? utf16_a_utf8(bytes.substr(0, 1024)) : "";
  std::string_view b = es_utf16(bytes) ? std::string_view(utf16) : bytes;
  if (b.substr(0, 3) == "\xEF\xBB\xBF") b.remove_prefix(3);
  const std::size_t p = b.find_first_not_of(" \t\r\n");
  // Empty or wholly blank input finds no such character and is not XML.
  return p != std::string_view::npos && b.substr(p, 1) == "<";
}

int temes_a(const fs::path& carpeta) {
  int n = 0;
  std::error_code ec;
  // The error_code forms do not throw: a folder that cannot be read ends the walk with the count
  // so far. `e2` is separate so that one unreadable entry does not end it.
  for (fs::directory_iterator it(carpeta, ec), fi; !ec && it != fi; it.increment(ec)) {
    const std::string nom = it->path().filename().string();
    std::error_code e2;
    if (!nom.empty() && nom[0] != '.' && acaba_en(nom, ".tvk") && fs::is_regular_file(it->path(), e2)) ++n;
  }
  return n;
}

// `sortida` stays empty until a name is chosen, and `respostes` stays 0 unless the file is
// written, so a theme left as it was is reported with its path and 0 answers.
struct Importat {
  std::string entrada, sortida;
  int respostes = 0;
  std::vector<Troballa> informe;
};

// The description of a theme file on disk, by the game's reading; none when it cannot be read.
std::optional<std::string> descripcio_de(const fs::path& fitxer) {
  std::string bytes, titol;
  Troballa error;
  std::vector<Troballa> res;
  // The findings of this reading are dropped, being about a file already there and not about the
  // input. No value differs from an empty description, and compares unequal to whatever text
  // ocupat holds against it.
  if (!llegir_fitxer(fitxer, kMidaMaxima, bytes, error)) return std::nullopt;
  llegir_tvk(bytes, titol, res);
  return titol;
}

// The folder an import goes to: -o's, or the player's folder of its language (ca, es). False,
// with an error in `inf`, when there is none.
bool carpeta_de(const Opcions& o, const std::string& llengua, fs::path& carpeta, std::vector<Troballa>& inf) {
  // main has already made -o's folder and checked it.
  if (!o.carpeta.empty()) {
    carpeta = o.carpeta;
    return true;
  }
  const fs::path dades = carpeta_de_dades();
  if (dades.empty()) {
    inf.push_back({0, Gravetat::error, "import-no-home", {}});
    return false;
  }
  carpeta = dades / llengua;
  std::error_code ec;
  fs::create_directories(carpeta, ec);
  // The folder itself is tested, not the result of create_directories, which is also false when
  // the folder was there before.
  if (!fs::is_directory(carpeta, ec)) {
    inf.push_back({0, Gravetat::error, "import-write-failed", {nom_visible(carpeta.string()), ec.message()}});
    return false;
  }
  inf.push_back({0,
                 Gravetat::nota,
                 "import-folder",
                 {llengua == "ca" ? "game-ca" : "game-es", nom_visible(carpeta.string())}});
  return true;
}

Importat importar_fitxer(const Opcions& o, const std::string& f, std::set<fs::path>& escrits) {
  Importat r;
  r.entrada = f;
  std::error_code ec;
  auto& inf = r.informe;
  std::string bytes;
  Troballa error;
  if (!llegir_fitxer(f, kMidaMaxima, bytes, error)) {
    inf.push_back(std::move(error));
    return r;
  }
  const fs::path cami(f);
  const std::string tija = cami.stem().string();
  const Codificacio cod = o.cp850 ? Codificacio::cp850 : Codificacio::utf8;
  Resultat res;
  bool kvtml = false;
  // The extension goes first: a .tvk is not looked into, so a theme starting with "<" stays a
  // theme, and a .kvtml or .xml goes to the XML reader even when it does not look like XML, to be
  // refused there rather than read as a list.
  if (acaba_en(f, ".kvtml") || acaba_en(f, ".xml") || (!acaba_en(f, ".tvk") && sembla_xml(bytes))) {
    Vocabulari v;
    kvtml = true;
    inf.push_back({0, Gravetat::nota, "import-input", {"kvtml"}});
    if (!llegir_kvtml(bytes, v, inf)) return r;
    res = importar(v, o.llengua, tija, cod);
  } else {
    std::string titol;
    const auto e = acaba_en(f, ".tvk") ? llegir_tvk(bytes, titol, inf) : llegir_llista(bytes, titol, inf);
    res = importar(titol, e, tija, cod);
  }
  // Copied before the test for an empty theme, so that the reasons for having nothing to write
  // reach the report.
  inf.insert(inf.end(), res.informe.begin(), res.informe.end());
  if (res.tvk.empty()) return r;
  // The language of the player's folder: the vocabulary's, --lang's, or the locale's.
  std::string llengua = kvtml && !res.locale.empty() ? llengua_del_joc(res.locale)
                        : !o.llengua.empty()         ? llengua_del_joc(o.llengua)
                                                     : llengua_de_l_entorn();
  // An empty `llengua` means no player's folder fits. With -o it does not matter, as carpeta_de
  // then ignores the language.
  if (llengua.empty() && o.carpeta.empty()) {
    inf.push_back({0,
                   Gravetat::error,
                   "import-other-language",
                   {kvtml && !res.locale.empty() ? res.locale : o.llengua}});
    return r;
  }
  fs::path carpeta;
  if (!carpeta_de(o, llengua, carpeta, inf)) return r;
  // A name that the chooser would show for another theme of the folder, or for one taken in this
  // run, takes a digit; so does one where anything else stands (another theme, a link, a folder).
  // An ordinary file of the name with this description is this theme imported before: it stays
  // itself (kept, or replaced by --force).
  const auto ocupat = [&](const std::string& nom) {
    // Names are compared as the chooser shows them, since two different file names can look the
    // same there.
    const std::string vist = nom_al_selector(nom);
    for (const auto& e : escrits)
      if (e.parent_path() == carpeta && nom_al_selector(e.filename().string()) == vist) return true;
    std::error_code e2;
    // symlink_status does not follow links, so a link counts as standing here even when its target
    // is gone, and is refused as not being an ordinary file.
    const auto st = fs::symlink_status(carpeta / nom, e2);
    if (fs::exists(st)) return !fs::is_regular_file(st) || descripcio_de(carpeta / nom) != res.descripcio;
    // Nothing has this exact name, but another theme of the folder may still be shown under it.
    for (fs::directory_iterator it(carpeta, e2), fi; !e2 && it != fi; it.increment(e2)) {
      const std::string altre = it->path().filename().string();
      std::error_code e3;
      if (es_nom_de_tema(altre) && nom_al_selector(altre) == vist && fs::is_regular_file(it->path(), e3))
        return true;
    }
    return false;
  };
  // `ocupat` is asked about candidates until it accepts one. The second call, without it, gives
  // the name before any digit; a difference between the two is what the note reports.
  const std::string nom = nom_de_tema(res.descripcio, tija, ocupat);
  if (const std::string primer = nom_de_tema(res.descripcio, tija); nom != primer)
    inf.push_back({0, Gravetat::nota, "import-name-digit", {nom_al_selector(primer), nom}});
  const fs::path sortida = carpeta / nom;
  r.sortida = sortida.string();
  const auto ja_hi_es = [&] {
    inf.push_back({0, Gravetat::avis, "import-exists", {nom_visible(r.sortida)}});
    return r;
  };
  // insert gives false when the path is in the set, that is, taken by an earlier input of this
  // run; not even --force replaces that one. The path is recorded before the write, so a kept file
  // or a failed write holds its name too.
  const bool meu = !escrits.insert(sortida).second;
  if (meu || (!o.forca && fs::exists(fs::symlink_status(sortida, ec)))) return ja_hi_es();
  std::string causa;
  // The write can still answer that the file exists, as something may have appeared since the test
  // above; that is reported the same way.
  switch (escriure_fitxer(sortida, res.tvk, o.forca, causa)) {
    case Escrit::fet:
      break;
    case Escrit::ja_hi_es:
      return ja_hi_es();
    case Escrit::error:
      inf.push_back({0, Gravetat::error, "import-write-failed", {nom_visible(r.sortida), causa}});
      return r;
  }
  r.respostes = res.respostes;
  inf.push_back({0,
                 Gravetat::nota,
                 "import-written",
                 {nom_visible(r.sortida), std::to_string(res.respostes), res.descripcio}});
  return r;
}

// The kind of input, and the game, as the reports name them, in the user's language.
void traduir(std::vector<Troballa>& t, Llengua ll) {
  for (auto& x : t) {
    // carpeta_de leaves a phrase key here ("game-ca" or "game-es"), which becomes the game's name
    // in the user's language.
    if (x.codi == "import-folder" && !x.args.empty()) x.args[0] = frase(x.args[0], ll);
    if (x.codi != "import-input" || x.args.empty()) continue;
    // A copy, since x.args is replaced below. The kind comes before the colon and the encoding
    // after it: "list:utf16" gives "kind-list" filled in with "kind-utf16", and a suffix other
    // than the two tested counts as code page 850.
    const std::string a = x.args[0];
    const std::string enc = frase(a.ends_with(":utf8")    ? "kind-utf8"
                                  : a.ends_with(":utf16") ? "kind-utf16"
                                                          : "kind-cp850",
                                  ll);
    if (a == "kvtml")
      x.args = {frase("kind-kvtml", ll)};
    else if (a.starts_with("list"))
      x.args = {frase("kind-list", ll, {enc})};
    else
      x.args = {frase("kind-tvk", ll, {enc})};
  }
}

// What is said of the folders written to: more themes than the chooser lists, and -o naming the
// folder above the players' folders, whose themes the game does not play.
std::vector<Troballa> carpetes(const Opcions& o, const std::set<fs::path>& escrits) {
  // A set, so that a folder taking several themes is counted and reported once.
  std::set<fs::path> fetes;
  for (const auto& e : escrits) fetes.insert(e.parent_path());
  std::vector<Troballa> t;
  // The folder is counted after the imports, new themes included: 100 give no warning, 101 do.
  for (const auto& c : fetes)
    if (const int n = temes_a(c); n > 100)
      t.push_back({0, Gravetat::avis, "import-folder-full", {std::to_string(n)}});
  std::error_code ec;
  const fs::path dades = carpeta_de_dades();
  // equivalent compares the folders themselves, so another spelling of the path or a link to it is
  // recognised; when it fails, as for a folder that does not exist, it gives false.
  if (!o.carpeta.empty() && !dades.empty() && fs::equivalent(o.carpeta, dades, ec))
    t.push_back({0, Gravetat::avis, "import-parent-folder", {nom_visible(o.carpeta.string())}});
  return t;
}

int importar_fitxers(const Opcions& o, Llengua ll) {
  int pitjor = 0;
  std::set<fs::path> escrits;
  std::vector<Importat> fets;
  for (const auto& f : o.fitxers) {
    fets.push_back(importar_fitxer(o, f, escrits));
    // Done before either report, so the JSON arguments carry the translated words too.
    traduir(fets.back().informe, ll);
  }
  const std::vector<Troballa> carpeta = carpetes(o, escrits);
  std::string js = "{\"files\": [";
  for (std::size_t i = 0; i < fets.size(); ++i) {
    const auto& r = fets[i];
    const int e = estat(r.informe);
    pitjor = std::max(pitjor, e);
    if (o.json) {
      js += (i ? ",\n" : "\n") + std::string("  {\"input\": ") + json(nom_visible(r.entrada)) +
            ", \"output\": " + json(nom_visible(r.sortida)) +
            ", \"answers\": " + std::to_string(r.respostes) + ", \"status\": " + std::to_string(e) +
            ", \"findings\": " + json_troballes(r.informe, ll) + "}";
    } else {
      imprimir(nom_visible(r.entrada), r.informe, ll);
      escriure(stdout, nom_visible(r.entrada) + ": " + frase("import-summary-" + std::to_string(e), ll));
    }
  }
  // A remark on the folders makes the status at least 1, even when each input went through without
  // one.
  if (!carpeta.empty()) pitjor = std::max(pitjor, 1);
  if (o.json) {
    std::printf("%s\n], \"folder\": %s, \"status\": %d}\n", js.c_str(), json_troballes(carpeta, ll).c_str(),
                pitjor);
  } else {
    imprimir(nom_visible(o.carpeta.empty() ? carpeta_de_dades().string() : o.carpeta.string()), carpeta, ll);
  }
  return pitjor;
}

// Returns the exit code 2, so that callers can report and leave in one statement.
int error_d_us(Llengua ll, const std::string& que) {
  escriure(stderr, frase("usage-error", ll, {nom_visible(que)}));
  return 2;
}

// The edit distance of two words (Levenshtein's), for the nearest of the words known.
std::size_t distancia(std::string_view a, std::string_view b) {
  // One row of the table is enough: after round i, d[j] is the distance from the first i letters
  // of `a` to the first j of `b`. At the start, reaching j letters from none takes j insertions.
  std::vector<std::size_t> d(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) d[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diag = d[0];
    d[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      // Kept before it is overwritten: the old d[j] is the diagonal of the next column. The
      // minimum weighs a deletion, an insertion, and a replacement that costs nothing when the
      // letters match.
      const std::size_t dalt = d[j];
      d[j] = std::min({d[j] + 1, d[j - 1] + 1, diag + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diag = dalt;
    }
  }
  return d[b.size()];
}

// The nearest of `paraules` to `w` within two edits, or "".
template <std::size_t N>
std::string propera(std::string_view w, const std::array<const char*, N>& paraules) {
  std::string millor;
  // Starting at 3 with a strict comparison admits two edits at most: "chek" gives "check" (1) and
  // "improt" gives "import" (2). On a tie the earlier word stays, so "-x" gives "-o" and not "-h".
  std::size_t d = 3;
  for (const char* p : paraules)
    if (const std::size_t x = distancia(w, p); x < d) d = x, millor = p;
  return millor;
}

// These two lists serve the suggestions alone; main compares the words itself, so a new command or
// option has to be added in both places.
constexpr std::array<const char*, 2> kOrdres = {"check", "import"};
constexpr std::array<const char*, 9> kOpcions = {"-o",     "--force", "--lang",    "--cp850", "--json",
                                                 "--help", "-h",      "--version", "--"};

// The message of a first word that is no command: the nearest command, or what to do with a file.
int ordre_desconeguda(Llengua ll, const std::string& ordre) {
  if (ordre.empty()) return error_d_us(ll, frase("no-command", ll));
  // Asked before looking on disk, so a file named "chek" given first is taken for a misspelt
  // command.
  if (const std::string p = propera(ordre, kOrdres); !p.empty())
    return error_d_us(ll, frase("near-command", ll, {nom_visible(ordre), p}));
  std::error_code ec;
  if (fs::exists(ordre, ec)) return error_d_us(ll, frase("file-command", ll, {nom_visible(ordre)}));
  return error_d_us(ll, frase("bad-command", ll, {nom_visible(ordre)}));
}

}  // namespace

int main(int argc, char** argv) {
  const Llengua ll = llengua_del_entorn();
  Opcions o;
  // Turned off by "--", after which words starting with "-" are taken as the command or as files.
  bool opcions = true;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (opcions && (a == "--help" || a == "-h")) {
      std::fputs(ajuda(ll), stdout);
      return 0;
    }
    if (opcions && a == "--version") {
      std::printf("quilm-theme %s\n", QUILM_VERSION);
      return 0;
    }
    if (opcions && a == "--") {
      opcions = false;
    } else if (opcions && a == "--json") {
      o.json = true;
    } else if (opcions && a == "--force") {
      o.forca = true;
    } else if (opcions && a == "--cp850") {
      o.cp850 = true;
    } else if (opcions && (a == "-o" || a == "--lang")) {
      // The next word is the value whatever it looks like, even "--json".
      if (i + 1 >= argc) return error_d_us(ll, frase("option-value", ll, {a}));
      if (a == "-o")
        o.carpeta = argv[++i];
      else
        o.llengua = argv[++i];
      // An empty folder would read as no -o at all and send the themes to the player's folder. An
      // empty --lang is let through: it asks for the first language.
      if (a == "-o" && o.carpeta.empty()) return error_d_us(ll, frase("option-value", ll, {a}));
    } else if (opcions && a.starts_with("--lang=")) {
      o.llengua = a.substr(7);
    } else if (opcions && a.size() > 1 && a[0] == '-') {
      // Compared without its value: "--langs=es" is looked up as "--langs", one edit from
      // "--lang". A lone "-" does not come here and counts as an ordinary word.
      if (const std::string p = propera(a.substr(0, a.find('=')), kOpcions); !p.empty())
        return error_d_us(ll, frase("near-option", ll, {a, p}));
      return error_d_us(ll, frase("bad-option", ll, {a}));
    } else if (o.ordre.empty()) {
      // The first word that is no option is the command and the rest are files, so options may
      // stand before, between or after them.
      o.ordre = a;
    } else {
      o.fitxers.push_back(a);
    }
  }
  if (o.ordre != "check" && o.ordre != "import") return ordre_desconeguda(ll, o.ordre);
  if (o.fitxers.empty()) return error_d_us(ll, frase("no-files", ll));
  if (o.ordre == "check") return revisar_fitxers(o, ll);
  std::error_code ec;
  if (!o.carpeta.empty()) {
    // Made before any input is read, so a folder that cannot be used stops the run with a single
    // message instead of one for each file.
    if (!fs::exists(o.carpeta, ec)) fs::create_directories(o.carpeta, ec);
    if (!fs::is_directory(o.carpeta, ec)) return error_d_us(ll, frase("no-folder", ll, {o.carpeta.string()}));
  }
  return importar_fitxers(o, ll);
}
