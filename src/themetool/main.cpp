// quilm-theme: checks theme files as the game will read them, and imports word lists (KVTML
// vocabularies, plain lists, UTF-8 theme files) as theme files of the game.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/dos/cp850.h"
#include "themetool/fitxers.h"
#include "themetool/importa.h"
#include "themetool/kvtml.h"
#include "themetool/missatges.h"
#include "themetool/revisa.h"

namespace {

namespace fs = std::filesystem;
using namespace tema;

// The help for every language without a text of its own; main picks among the three from the
// environment. An option added to or renamed in main's parsing has to be changed in each of them,
// since nothing ties these texts to the parser.
constexpr const char* kAjuda =
    "Usage: quilm-theme check [--json] FILE...\n"
    "       quilm-theme import [-o DIR] [--force] [--lang CODE] [--json] FILE...\n"
    "\n"
    "check   says, for each theme file (.TVK), what the game will make of it, line by line: the\n"
    "        encoding it is read in, lines the game cuts, answers it upper-cases, words longer\n"
    "        than a line of the board, characters no key guesses, clues in two lines or in the\n"
    "        small font, the name the chooser shows. Exit status 0 when nothing is cut or lost,\n"
    "        1 when something is, 2 when a file cannot be read or is a vocabulary or a word\n"
    "        list (which import takes).\n"
    "import  writes a theme file for each input, in code page 850 with CR LF line ends: from a\n"
    "        KVTML vocabulary (.kvtml: the title is the description, each entry's text the\n"
    "        answer, its comment the clue), from a word list (one answer a line, a clue after a\n"
    "        tab; a line starting with # is a comment) or from a UTF-8 theme file; it reports\n"
    "        what it changed. Exit status 0 when everything went in unchanged, 1 when\n"
    "        something was changed, dropped or kept, 2 when an input cannot be read or the\n"
    "        theme cannot be written.\n"
    "\n"
    "  -o DIR       the folder to write to (default: the current one)\n"
    "  --force      replace a theme file that already exists (never done without it)\n"
    "  --lang CODE  the language of a KVTML file to take, by its locale code (ca, es ...);\n"
    "               default: the file's first language\n"
    "  --json       the findings as JSON, for tools\n"
    "  --help       this text\n"
    "\n"
    "Findings are given in Catalan, Castilian or English, after LC_ALL, LC_MESSAGES or LANG.\n"
    "See the manual page quilm-theme(1).\n";

// Chosen only when llengua_del_entorn gives Llengua::catala. It holds UTF-8 bytes that main hands
// to the terminal as they are.
constexpr const char* kAjudaCa =
    "Ús: quilm-theme check [--json] FITXER...\n"
    "    quilm-theme import [-o CARPETA] [--force] [--lang CODI] [--json] FITXER...\n"
    "\n"
    "check   diu, per a cada fitxer de tema (.TVK), què en farà el joc, línia per línia: la\n"
    "        codificació amb què es llegeix, les línies que el joc talla, les respostes que posa\n"
    "        en majúscules, les paraules més llargues que una línia del tauler, els caràcters que\n"
    "        cap tecla no endevina, les pistes en dues línies o amb la lletra petita, el nom que\n"
    "        mostra el selector. Surt amb 0 quan el joc llegeix totes les parelles tal com són\n"
    "        escrites, 1 quan alguna cosa es talla o es perd, 2 quan un fitxer no es pot llegir.\n"
    "import  escriu un fitxer de tema per a cada entrada, en pàgina de codis 850 amb finals de\n"
    "        línia CR LF: d'un vocabulari KVTML (.kvtml: el títol és la descripció, el text de\n"
    "        cada entrada la resposta i el comentari la pista), d'una llista de paraules (una\n"
    "        resposta per línia, la pista després d'un tabulador) o d'un fitxer de tema en UTF-8;\n"
    "        diu què ha canviat. Surt amb 0 si tot hi ha entrat sense pèrdues, 1 si alguna cosa\n"
    "        s'ha canviat, tret o conservat, 2 si una entrada no es pot llegir o el tema no es\n"
    "        pot escriure.\n"
    "\n"
    "  -o CARPETA   la carpeta on s'escriu (per defecte, l'actual)\n"
    "  --force      substitueix un fitxer de tema que ja existeix (sense, mai no es fa)\n"
    "  --lang CODI  la llengua d'un fitxer KVTML que cal prendre, pel seu codi (ca, es ...);\n"
    "               per defecte, la primera del fitxer\n"
    "  --json       les troballes en JSON, per a altres programes\n"
    "  --help       aquest text\n"
    "\n"
    "Vegeu la pàgina de manual quilm-theme(1).\n";

constexpr const char* kAjudaEs =
    "Uso: quilm-theme check [--json] FICHERO...\n"
    "     quilm-theme import [-o CARPETA] [--force] [--lang CÓDIGO] [--json] FICHERO...\n"
    "\n"
    "check   dice, para cada fichero de tema (.TVK), qué hará de él el juego, línea a línea: la\n"
    "        codificación con que se lee, las líneas que el juego corta, las respuestas que pone\n"
    "        en mayúsculas, las palabras más largas que una línea del tablero, los caracteres que\n"
    "        ninguna tecla adivina, las pistas en dos líneas o con la letra pequeña, el nombre que\n"
    "        muestra el selector. Sale con 0 cuando el juego lee todas las parejas tal como están\n"
    "        escritas, 1 cuando algo se corta o se pierde, 2 cuando un fichero no se puede leer.\n"
    "import  escribe un fichero de tema para cada entrada, en página de códigos 850 con finales\n"
    "        de línea CR LF: de un vocabulario KVTML (.kvtml: el título es la descripción, el\n"
    "        texto de cada entrada la respuesta y el comentario la pista), de una lista de\n"
    "        palabras (una respuesta por línea, la pista tras un tabulador) o de un fichero de\n"
    "        tema en UTF-8; dice qué ha cambiado. Sale con 0 si todo ha entrado sin pérdidas, 1 si\n"
    "        algo se ha cambiado, quitado o conservado, 2 si una entrada no se puede leer o el\n"
    "        tema no se puede escribir.\n"
    "\n"
    "  -o CARPETA     la carpeta donde se escribe (por defecto, la actual)\n"
    "  --force        sustituye un fichero de tema que ya existe (sin ella, nunca se hace)\n"
    "  --lang CÓDIGO  el idioma de un fichero KVTML que se toma, por su código (ca, es ...);\n"
    "                 por defecto, el primero del fichero\n"
    "  --json         los hallazgos en JSON, para otros programas\n"
    "  --help         este texto\n"
    "\n"
    "Véase la página de manual quilm-theme(1).\n";

// What main gathers from the command line; the check and import paths only read it. `carpeta`,
// `forca` and `llengua` matter to import alone, and an empty `llengua` means the first language of
// a KVTML file.
struct Opcions {
  std::string ordre;
  std::vector<std::string> fitxers;
  fs::path carpeta = ".";
  bool json = false, forca = false;
  std::string llengua;
};

// Makes a file name fit for reports and JSON. Names are raw bytes from the command line or the
// folder, so one that is not valid UTF-8 is read as code page 850. Use it for display only: the
// converted name may no longer open the file.
std::string nom_visible(const std::string& s) { return cp850::valid_utf8(s) ? s : cp850::to_utf8(s); }

// A line of the report on the terminal: names and texts come from files, and a control character
// in them (an escape sequence that retitles the terminal) is shown as '?', as the game shows it.
void escriure(std::FILE* f, const std::string& linia) {
  // The line end is added after the filter, so that it is not itself subject to the replacement of
  // control characters.
  const std::string s = cp850::printable(linia) + "\n";
  std::fwrite(s.data(), 1, s.size(), f);
}

// Fixed English words for the JSON output, so that a tool reading it does not depend on the user's
// language; the terminal report uses the translated phrases in imprimir instead.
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

// Builds the array of findings that both commands embed in their JSON. "code" and "severity" stay
// the same in every language, while "message" follows `ll`. The caller supplies the surrounding
// object, and the indentation here assumes that nesting.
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
  // An empty list closes on the same line as "[]"; otherwise the bracket goes on a line of its own
  // under the findings.
  return s + (t.empty() ? "]" : "\n  ]");
}

// Runs check over the files in the order given. One bad file does not stop the rest, and the exit
// status is the worst of them: statuses 0, 2 and 1 give 2.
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
      escriure(stdout, nom_visible(f) + ": " + frase("summary-" + std::to_string(e), ll));
    }
  }
  // The JSON is held back until every file is done, because the overall status comes last and the
  // output has to be a single document.
  if (o.json) std::printf("%s\n], \"status\": %d}\n", js.c_str(), pitjor);
  return pitjor;
}

// Compares the end of a name with `ext` ignoring ASCII case. Only the name's side is folded, by
// setting bit 0x20, so `ext` must be given in lower case: "A.TVK" matches ".tvk", but ".TVK" as
// `ext` would match nothing. The dot already has that bit and stays as it is.
bool acaba_en(const std::string& s, const char* ext) {
  const std::size_t n = std::strlen(ext);
  if (s.size() < n) return false;
  for (std::size_t i = 0; i < n; ++i)
    if ((s[s.size() - n + i] | 0x20) != ext[i]) return false;
  return true;
}

// Guesses XML from the first character that is neither a blank nor part of a byte-order mark: it
// must be "<". Empty or all-blank input is not XML.
bool sembla_xml(std::string_view bytes) {
  // The first 1024 bytes are enough to find the first character, which spares converting a whole
  // UTF-16 file. The result is kept in a named string because the view `b` below points into it.
  const std::string utf16 = es_utf16(bytes) ? utf16_a_utf8(bytes.substr(0, 1024)) : "";
  std::string_view b = es_utf16(bytes) ? std::string_view(utf16) : bytes;
  if (b.substr(0, 3) == "\xEF\xBB\xBF") b.remove_prefix(3);
  const std::size_t p = b.find_first_not_of(" \t\r\n");
  return p != std::string_view::npos && b.substr(p, 1) == "<";
}

// Counts the regular files ending in .tvk, in either case, whose names do not start with a dot.
// Errors go into `ec` rather than being thrown, and a folder that cannot be listed ends the loop
// with the count so far.
int temes_a(const fs::path& carpeta) {
  int n = 0;
  std::error_code ec;
  for (fs::directory_iterator it(carpeta, ec), fi; !ec && it != fi; it.increment(ec)) {
    const std::string nom = it->path().filename().string();
    std::error_code e2;
    if (!nom.empty() && nom[0] != '.' && acaba_en(nom, ".tvk") && fs::is_regular_file(it->path(), e2)) ++n;
  }
  return n;
}

// The outcome of one input. `sortida` stays empty until an output name has been chosen, and is
// then set even if the file is not written; `respostes` is above 0 only after a successful write.
struct Importat {
  std::string entrada, sortida;
  int respostes = 0;
  std::vector<Troballa> informe;
};

// Imports one input: read, convert by kind, choose a name, write. Each step that fails leaves its
// reason in the report and returns early, so the caller learns of failure from the findings and
// not from a return code. `escrits` carries the names written so far from one input to the next.
Importat importar_fitxer(const Opcions& o, const std::string& f, std::set<std::string>& escrits) {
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
  // The stem serves twice: as the description when the input has no title, and as the basis of the
  // output name.
  const std::string tija = cami.stem().string();
  Resultat res;
  // The extension decides first and the content only when it says nothing: .kvtml and .xml are
  // always parsed as XML, .tvk never is, and anything else, such as words.txt, is XML if it begins
  // with "<" and a word list otherwise.
  if (acaba_en(f, ".kvtml") || acaba_en(f, ".xml") || (!acaba_en(f, ".tvk") && sembla_xml(bytes))) {
    Vocabulari v;
    // Noted before parsing, so that the report names the kind of input even when the parser then
    // refuses it.
    inf.push_back({0, Gravetat::nota, "import-input", {"kvtml"}});
    if (!llegir_kvtml(bytes, v, inf)) return r;
    res = importar(v, o.llengua, tija);
  } else if (acaba_en(f, ".tvk")) {
    std::string titol;
    const auto e = llegir_tvk(bytes, titol, inf);
    res = importar(titol, e, tija);
  } else {
    const auto e = llegir_llista(bytes, inf);
    res = importar("", e, tija);
  }
  // The reader's findings come first and those of the import rules after them. They are added
  // before the test for an empty theme, so that an input that yields nothing still says why.
  inf.insert(inf.end(), res.informe.begin(), res.informe.end());
  if (res.tvk.empty()) return r;
  // A name that the chooser would show for another theme of the folder, or for one written in
  // this run, takes a digit; the same file name stays itself (it is kept, or replaced by --force).
  const auto ocupat = [&](const std::string& nom) {
    const std::string vist = nom_al_selector(nom);
    // Names written in this run count as taken even when identical. For a/animals.txt and
    // b/animals.txt, the first writes ANIMALS.TVK and the second moves on to ANIMALS2.TVK if that
    // is free, instead of overwriting the first.
    for (const auto& e : escrits)
      if (nom_al_selector(e) == vist) return true;
    std::error_code e2;
    for (fs::directory_iterator it(o.carpeta, e2), fi; !e2 && it != fi; it.increment(e2)) {
      const std::string altre = it->path().filename().string();
      std::error_code e3;
      // A file already in the folder under exactly this name is not a clash here: it is left to
      // the existence test below, where --force matters. Only a different file name that the
      // chooser would show alike forces a digit.
      if (altre != nom && es_nom_de_tema(altre) && fs::is_regular_file(it->path(), e3) &&
          nom_al_selector(altre) == vist)
        return true;
    }
    return false;
  };
  const std::string nom = nom_sortida(tija, ocupat);
  // Calling nom_sortida without the test gives the name it would have had in an empty folder; a
  // difference means that a digit was added, which the user is told.
  if (nom != nom_sortida(tija))
    inf.push_back({0, Gravetat::nota, "import-name-digit", {nom_al_selector(nom_sortida(tija)), nom}});
  const fs::path sortida = o.carpeta / nom;
  r.sortida = sortida.string();
  // Shared by the two places that can find the file present: the test before writing and the write
  // itself. It returns a copy of the report with the warning added.
  const auto ja_hi_es = [&] {
    inf.push_back({0, Gravetat::avis, "import-exists", {nom_visible(r.sortida)}});
    return r;
  };
  // A file written in this run is not replaced even with --force. symlink_status looks at the link
  // itself, so a symbolic link whose target is gone still counts as an existing file.
  if (escrits.count(sortida.filename().string()) || (!o.forca && fs::exists(fs::symlink_status(sortida, ec))))
    return ja_hi_es();
  std::string causa;
  switch (escriure_fitxer(sortida, res.tvk, o.forca, causa)) {
    case Escrit::fet:
      break;
    // Reached when the write itself finds the file there although the test above did not, for
    // instance because it appeared in between.
    case Escrit::ja_hi_es:
      return ja_hi_es();
    case Escrit::error:
      inf.push_back({0, Gravetat::error, "import-write-failed", {nom_visible(r.sortida), causa}});
      return r;
  }
  // Recorded only after the write has succeeded, so a failed output does not reserve its name for
  // later inputs.
  escrits.insert(sortida.filename().string());
  r.respostes = res.respostes;
  inf.push_back({0,
                 Gravetat::nota,
                 "import-written",
                 {nom_visible(r.sortida), std::to_string(res.respostes), res.descripcio}});
  return r;
}

// The kind of input as the reports name it, in the user's language.
void traduir_tipus(std::vector<Troballa>& t, Llengua ll) {
  // Replaces the internal tag of each "import-input" finding with a phrase, in place. The encoding
  // is read from the end of the tag and the kind from its start: "list:utf8" becomes the list
  // phrase with the UTF-8 one inside it. A tag with neither known suffix counts as code page 850,
  // which for "kvtml" goes unused.
  for (auto& x : t) {
    if (x.codi != "import-input" || x.args.empty()) continue;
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

// Imports every input first and reports afterwards, so that the folder is counted once with all
// the new themes in it. The order of the inputs matters, since earlier ones get first choice of
// names.
int importar_fitxers(const Opcions& o, Llengua ll) {
  int pitjor = 0;
  std::set<std::string> escrits;
  std::vector<Importat> fets;
  for (const auto& f : o.fitxers) {
    fets.push_back(importar_fitxer(o, f, escrits));
    traduir_tipus(fets.back().informe, ll);
  }
  const int n = temes_a(o.carpeta);
  std::vector<Troballa> carpeta;
  // Exactly 100 themes pass without a word; 101 bring the warning.
  if (n > 100) carpeta.push_back({0, Gravetat::avis, "import-folder-full", {std::to_string(n)}});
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
  // A full folder raises a status of 0 to 1 but never hides a 2 from one of the inputs.
  if (!carpeta.empty()) pitjor = std::max(pitjor, 1);
  if (o.json) {
    std::printf("%s\n], \"folder\": %s, \"status\": %d}\n", js.c_str(), json_troballes(carpeta, ll).c_str(),
                pitjor);
  } else {
    imprimir(nom_visible(o.carpeta.string()), carpeta, ll);
  }
  return pitjor;
}

// Reports a mistake on the command line and gives the exit status for it, so that main can return
// the call directly. It goes to stderr, leaving stdout free for reports and JSON.
int error_d_us(Llengua ll, const std::string& que) {
  escriure(stderr, frase("usage-error", ll, {nom_visible(que)}));
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const Llengua ll = llengua_del_entorn();
  Opcions o;
  // Turned off by "--", after which a name such as -x.tvk is taken as a file and not as an option.
  bool opcions = true;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Answered as soon as it is met, so the arguments after it are not looked at and no command is
    // needed.
    if (opcions && (a == "--help" || a == "-h")) {
      std::fputs(ll == Llengua::catala ? kAjudaCa : ll == Llengua::castella ? kAjudaEs : kAjuda, stdout);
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
    } else if (opcions && (a == "-o" || a == "--lang")) {
      // The next argument is taken as the value whatever it looks like, even if it begins with a
      // dash; only a missing one is an error.
      if (i + 1 >= argc) return error_d_us(ll, frase("option-value", ll, {a}));
      if (a == "-o")
        o.carpeta = argv[++i];
      else
        o.llengua = argv[++i];
    } else if (opcions && a.starts_with("--lang=")) {
      // The prefix "--lang=" is 7 characters long, so "--lang=ca" leaves "ca".
      o.llengua = a.substr(7);
    } else if (opcions && a.size() > 1 && a[0] == '-') {
      return error_d_us(ll, frase("bad-option", ll, {a}));
    } else if (o.ordre.empty()) {
      o.ordre = a;
    } else {
      o.fitxers.push_back(a);
    }
  }
  if (o.ordre != "check" && o.ordre != "import") return error_d_us(ll, frase("no-command", ll));
  if (o.fitxers.empty()) return error_d_us(ll, frase("no-files", ll));
  if (o.ordre == "check") return revisar_fitxers(o, ll);
  std::error_code ec;
  // Creation may fail without its error being looked at, because the next test covers each case: a
  // folder that could not be made, or a path that is a plain file, ends in the same message. It
  // comes after the checks on the command and files, so a mistyped command line creates nothing.
  if (!fs::exists(o.carpeta, ec)) fs::create_directories(o.carpeta, ec);
  if (!fs::is_directory(o.carpeta, ec)) return error_d_us(ll, frase("no-folder", ll, {o.carpeta.string()}));
  return importar_fitxers(o, ll);
}
