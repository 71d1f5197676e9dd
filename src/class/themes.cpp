// The class's theme folders, read and written by the game's and quilm-theme's own rules.
#include "class/themes.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "game/regles.h"
#include "platform/dos/cp850.h"
#include "themetool/importa.h"
#include "themetool/kvtml.h"

namespace fs = std::filesystem;

namespace quilm_class {
namespace {

// Keeps one folder of theme files per language under a data directory: lists them, reads them,
// stores uploads and removes files. Nothing is remembered between calls; each operation scans the
// folder again, and a file is read or removed by name only if that scan returned the name. Listing
// and answer checking go from scan to raw bytes to parsed entries. An upload goes the other way:
// parsed by its extension, turned into a theme by the import, given a free name, then written to a
// scratch file and renamed into place.
std::string folder(const std::string& dir, const std::string& lang) { return dir + "/themes/" + lang; }

// The theme files of a folder by the chooser's rule: ordinary files, named *.TVK, not hidden.
std::vector<std::string> theme_files(const std::string& path) {
  std::vector<std::string> out;
  std::error_code ec;
  // Errors go to ec instead of being thrown, so a folder that does not exist simply gives an empty
  // list.
  for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // is_regular_file follows links, so a link to an ordinary file would pass it; the symlink test
    // is what keeps links out.
    if (es_nom_de_tema(name) && it->is_regular_file(ec) && !it->is_symlink(ec)) out.push_back(name);
  }
  // Directory order is unspecified; sorting keeps the lists steady and lets two signatures of an
  // unchanged folder compare equal.
  std::sort(out.begin(), out.end());
  return out;
}

bool slurp(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  // At most kMidaTema bytes are read, and anything beyond is left out. A shorter file ends the
  // read early, which is no failure here: gcount gives the real length, and an empty file yields
  // empty bytes and true.
  bytes.assign(kMidaTema, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return true;
}

// The parser's findings are dropped: a stored theme is read for its title and entries alone.
std::vector<tema::Entrada> read_entries(const std::string& bytes, std::string& title) {
  std::vector<tema::Troballa> report;
  return tema::llegir_tvk(bytes, title, report);
}

std::string report_text(const std::vector<tema::Troballa>& found, const std::string& lang) {
  const tema::Llengua ll = lang == "ca" ? tema::Llengua::catala : tema::Llengua::castella;
  std::string out;
  for (const tema::Troballa& t : found) {
    if (t.linia > 0) out += std::to_string(t.linia) + ": ";
    out += tema::text(t, ll) + "\n";
  }
  return out;
}

// Only the last extension counts, with its dot: "Animals.v2.TVK" gives ".tvk". The unsigned char
// parameter matters because tolower is undefined for negative values, which UTF-8 bytes can be as
// plain char.
std::string lower_extension(const std::string& name) {
  std::string ext = fs::path(name).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext;
}

}  // namespace

std::vector<ThemeFile> list_themes(const std::string& dir) {
  std::vector<ThemeFile> out;
  for (const char* lang : {"ca", "es"})
    for (const std::string& file : theme_files(folder(dir, lang))) {
      std::string bytes, title;
      // A file that went away or cannot be opened since the scan is skipped, and the rest are
      // still listed.
      if (!slurp(folder(dir, lang) + "/" + file, bytes)) continue;
      const auto entries = read_entries(bytes, title);
      out.push_back(ThemeFile{lang, file, title, static_cast<int>(entries.size())});
    }
  return out;
}

std::vector<ThemeAnswers> theme_answers(const std::string& dir) {
  std::vector<ThemeAnswers> out;
  for (const char* lang : {"ca", "es"})
    for (const std::string& file : theme_files(folder(dir, lang))) {
      std::string bytes, title;
      if (!slurp(folder(dir, lang) + "/" + file, bytes)) continue;
      ThemeAnswers t{lang, file, {}};
      // Entries come out of the parser in UTF-8, so each answer is turned into CP850 before
      // resposta_de puts it in the game's form.
      for (const tema::Entrada& e : read_entries(bytes, title))
        t.answers.push_back(resposta_de(cp850::from_utf8(e.resposta)));
      out.push_back(std::move(t));
    }
  return out;
}

std::string themes_signature(const std::string& dir) {
  std::string sig;
  for (const char* lang : {"ca", "es"})
    for (const std::string& file : theme_files(folder(dir, lang))) {
      std::error_code ec;
      const fs::path p = folder(dir, lang) + "/" + file;
      // With ec, a file that vanishes after the scan gives an error value instead of an exception;
      // its line then differs from the earlier one, which still signals a change.
      const auto size = fs::file_size(p, ec);
      const auto time = fs::last_write_time(p, ec).time_since_epoch().count();
      sig += std::string(lang) + "/" + file + ":" + std::to_string(size) + ":" + std::to_string(time) + "\n";
    }
  return sig;
}

bool read_theme(const std::string& dir, const std::string& lang, const std::string& file,
                std::string& bytes) {
  if (lang != "ca" && lang != "es") return false;
  const auto files = theme_files(folder(dir, lang));
  // The scan yields bare file names, so a name containing a slash cannot match and the path stays
  // in the language's folder.
  if (std::find(files.begin(), files.end(), file) == files.end()) return false;
  return slurp(folder(dir, lang) + "/" + file, bytes);
}

Upload add_theme(const std::string& dir, const std::string& lang, const std::string& upload_name,
                 const std::string& bytes) {
  Upload up;
  if (lang != "ca" && lang != "es") return up.report = "no such language\n", up;
  // Exactly 16777216 bytes are still taken; one more is refused.
  if (bytes.size() > kUploadMax) return up.report = "the file is larger than 16 MiB\n", up;
  const std::string ext = lower_extension(upload_name);
  const std::string stem = fs::path(upload_name).stem().string();
  std::vector<tema::Troballa> found;
  tema::Resultat r;
  if (ext == ".tvk") {
    std::string title;
    const auto entries = tema::llegir_tvk(bytes, title, found);
    r = tema::importar(title, entries, stem);
  } else if (ext == ".kvtml" || ext == ".xml") {
    tema::Vocabulari v;
    // When the document cannot be read, r stays empty and the parser's findings alone make up the
    // report.
    if (tema::llegir_kvtml(bytes, v, found)) r = tema::importar(v, "", stem);
  } else if (ext == ".txt" || ext == ".tsv") {
    std::string title;
    const auto entries = tema::llegir_llista(bytes, title, found);
    r = tema::importar(title, entries, stem);
  } else {
    return up.report = "only .TVK, .kvtml and .txt files are taken\n", up;
  }
  found.insert(found.end(), r.informe.begin(), r.informe.end());
  // Filled in before the empty-theme return, so a refused upload still tells the teacher why.
  up.report = report_text(found, lang);
  if (r.tvk.empty()) return up;
  const std::string path = folder(dir, lang);
  std::error_code ec;
  fs::create_directories(path, ec);
  const auto files = theme_files(path);
  // Names clash when the chooser would show them alike, even if the file names differ, so both
  // sides go through nom_al_selector.
  up.file = tema::nom_de_tema(r.descripcio, stem, [&](const std::string& name) {
    for (const std::string& f : files)
      if (nom_al_selector(f) == nom_al_selector(name)) return true;
    return false;
  });
  // Written beside and renamed in: a pupil's device never reads half a theme.
  const std::string scratch = path + "/.upload-" + std::to_string(getpid()) + "-" + up.file;
  {
    std::ofstream out(scratch, std::ios::binary | std::ios::trunc);
    out.write(r.tvk.data(), static_cast<std::streamsize>(r.tvk.size()));
    // A failed open or write leaves the stream in error, so this one test covers opening, writing
    // and flushing. The enclosing block closes the file before the rename.
    if (!out.flush()) return fs::remove(scratch, ec), up.report += "the theme cannot be written\n", up;
  }
  fs::rename(scratch, path + "/" + up.file, ec);
  if (ec) return fs::remove(scratch, ec), up.report += "the theme cannot be written\n", up;
  up.ok = true;
  return up;
}

bool remove_theme(const std::string& dir, const std::string& lang, const std::string& file) {
  if (lang != "ca" && lang != "es") return false;
  const auto files = theme_files(folder(dir, lang));
  if (std::find(files.begin(), files.end(), file) == files.end()) return false;
  std::error_code ec;
  // Also false when the file disappeared after the scan or the system refuses the removal.
  return fs::remove(folder(dir, lang) + "/" + file, ec);
}

}  // namespace quilm_class
