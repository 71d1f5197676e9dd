// The player's folders and the locale's language, as the command quilm takes them.
#include "themetool/carpetes.h"

#include <cstdlib>
#include <string>

namespace tema {

namespace {

// An unset variable and an empty one both come back as "", so callers need only look at the text
// itself.
std::string entorn(const char* nom) {
  const char* v = std::getenv(nom);
  return v ? v : "";
}

}  // namespace

std::string llengua_del_joc(std::string_view locale) {
  const std::string_view l = locale.substr(0, locale.find_first_of("_-.@:"));
  if (l.size() != 2) return "";
  // Setting bit 0x20 lowers an ASCII capital: 'C' (0x43) becomes 'c' (0x63), so "CA" passes as
  // "ca". The length check must stay above this line, since both characters are read here.
  const char a = static_cast<char>(l[0] | 0x20), b = static_cast<char>(l[1] | 0x20);
  if (a == 'c' && b == 'a') return "ca";
  if (a == 'e' && b == 's') return "es";
  return "";
}

std::string llengua_de_l_entorn() {
  std::string locale;
  for (const char* nom : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (locale = entorn(nom); !locale.empty()) break;
  if (!locale.empty() && locale != "C" && locale != "POSIX" && !locale.starts_with("C.")) {
    const std::string llista = entorn("LANGUAGE");
    // With "fr:ca" the pieces are [0, 2) and [3, 5); then a is 6, past the size, and the loop
    // ends. An empty list gives one empty piece, which matches nothing.
    for (std::size_t a = 0; a <= llista.size();) {
      const std::size_t b = std::min(llista.find(':', a), llista.size());
      if (const std::string l = llengua_del_joc(std::string_view(llista).substr(a, b - a)); !l.empty())
        return l;
      a = b + 1;
    }
  }
  const std::string l = llengua_del_joc(locale);
  return l.empty() ? "es" : l;
}

std::filesystem::path carpeta_de_dades() {
  if (const std::string x = entorn("XDG_DATA_HOME"); x.starts_with("/"))
    return std::filesystem::path(x) / "quilm";
  if (const std::string h = entorn("HOME"); h.starts_with("/"))
    return std::filesystem::path(h) / ".local/share/quilm";
  return {};
}

}  // namespace tema
