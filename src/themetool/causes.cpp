// The causes that quilm-theme quotes from elsewhere (the system, the file services, Expat), in
// its three languages.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "themetool/missatges.h"

namespace tema {

namespace {

// The causes that the file services and Expat give in English, in the three languages: the
// system's errors by their number (glibc's own texts are English in the C locale this tool runs
// in), Expat's by its error code, and the services' own words.
struct Causa {
  // The extra -1 keeps the three kinds of row apart: Expat code 0 would be -1 and code 4 is -5,
  // both below zero, while errno values are above it and 0 stays free for the rows matched by
  // text.
  int errnum;  // an errno value, or -1 - an Expat code, or 0 for `en` itself
  // Set only in the rows whose errnum is 0, and required there: causa compares it with a
  // std::string, which must not be given a null pointer.
  const char* en;
  const char* ca;
  const char* es;
};

// Searched from the top, and the first matching row wins. The table need not be complete, since
// causa has a fallback for a number without a row.
constexpr Causa kCauses[] = {
    {ENOENT, nullptr, "no existeix", "no existe"},
    {EACCES, nullptr, "no hi teniu permís", "no tiene permiso"},
    {EPERM, nullptr, "operació no permesa", "operación no permitida"},
    {EISDIR, nullptr, "és una carpeta", "es una carpeta"},
    {ENOTDIR, nullptr, "una part del camí no és una carpeta", "una parte de la ruta no es una carpeta"},
    {ELOOP, nullptr, "és un enllaç, o massa enllaços", "es un enlace, o demasiados enlaces"},
    {ENAMETOOLONG, nullptr, "el nom és massa llarg", "el nombre es demasiado largo"},
    {ENOSPC, nullptr, "no queda espai al disc", "no queda espacio en el disco"},
    {EDQUOT, nullptr, "s'ha exhaurit la quota de disc", "se ha agotado la cuota de disco"},
    {EROFS, nullptr, "el sistema de fitxers és només de lectura",
     "el sistema de ficheros es de solo lectura"},
    {EEXIST, nullptr, "ja existeix", "ya existe"},
    {EIO, nullptr, "error d'entrada/sortida", "error de entrada/salida"},
    {EBUSY, nullptr, "el recurs està ocupat", "el recurso está ocupado"},
    {ETXTBSY, nullptr, "el fitxer està en ús", "el fichero está en uso"},
    {EMLINK, nullptr, "massa enllaços", "demasiados enlaces"},
    {EXDEV, nullptr, "és en un altre sistema de fitxers", "está en otro sistema de ficheros"},
    {EINVAL, nullptr, "argument no vàlid", "argumento no válido"},
    {ENOMEM, nullptr, "no queda memòria", "no queda memoria"},
    {EMFILE, nullptr, "massa fitxers oberts", "demasiados ficheros abiertos"},
    {ENFILE, nullptr, "massa fitxers oberts al sistema", "demasiados ficheros abiertos en el sistema"},
    {EAGAIN, nullptr, "el recurs no està disponible ara", "el recurso no está disponible ahora"},
    {EFBIG, nullptr, "el fitxer és massa gran", "el fichero es demasiado grande"},
    {EOVERFLOW, nullptr, "el fitxer és massa gran", "el fichero es demasiado grande"},
    {ENXIO, nullptr, "no hi ha cap dispositiu o adreça així", "no hay ningún dispositivo o dirección así"},
    {ENODEV, nullptr, "no hi ha cap dispositiu així", "no hay ningún dispositivo así"},
    {EBADF, nullptr, "descriptor de fitxer dolent", "descriptor de fichero erróneo"},
    {ENOTSUP, nullptr, "operació no admesa", "operación no admitida"},
    {ESTALE, nullptr, "el fitxer de xarxa ja no hi és", "el fichero de red ya no está"},
    {0, "not an ordinary file", "no és un fitxer ordinari", "no es un fichero ordinario"},
    {0, "out of memory", "no queda memòria", "no queda memoria"},
    {-1 - 1, nullptr, "no queda memòria", "no queda memoria"},
    {-1 - 2, nullptr, "error de sintaxi", "error de sintaxis"},
    {-1 - 3, nullptr, "no hi ha cap element", "no hay ningún elemento"},
    {-1 - 4, nullptr, "no ben format (una marca no vàlida)", "mal formado (una marca no válida)"},
    {-1 - 5, nullptr, "una marca sense tancar", "una marca sin cerrar"},
    {-1 - 6, nullptr, "un caràcter partit", "un carácter partido"},
    {-1 - 7, nullptr, "les etiquetes no es corresponen", "las etiquetas no se corresponden"},
    {-1 - 8, nullptr, "un atribut repetit", "un atributo repetido"},
    {-1 - 9, nullptr, "text després de l'element arrel", "texto tras el elemento raíz"},
    {-1 - 11, nullptr, "una entitat no definida", "una entidad no definida"},
    {-1 - 14, nullptr, "una referència de caràcter no vàlida", "una referencia de carácter no válida"},
    {-1 - 17, nullptr, "una declaració XML fora de lloc", "una declaración XML fuera de lugar"},
    {-1 - 18, nullptr, "una codificació desconeguda", "una codificación desconocida"},
    {-1 - 19, nullptr, "la codificació declarada no és la del text",
     "la codificación declarada no es la del texto"},
    {-1 - 20, nullptr, "una secció CDATA sense tancar", "una sección CDATA sin cerrar"},
    {-1 - 27, nullptr, "un prefix sense espai de noms", "un prefijo sin espacio de nombres"},
    {-1 - 30, nullptr, "una declaració XML mal formada", "una declaración XML mal formada"},
    {-1 - 43, nullptr, "el text s'expandeix massa", "el texto se expande demasiado"},
};

}  // namespace

// Reduces the cause to one number and looks that up: below zero for an Expat code, above zero for
// a system error recognised by its text, 0 for any other text. A negative `expat` means there is
// no Expat code; otherwise the code alone decides, and `arg` matters only for English.
std::string causa(const std::string& arg, int expat, Llengua ll) {
  if (ll == Llengua::angles) return arg;
  int num = expat >= 0 ? -1 - expat : 0;
  // Only the text of a system error arrives here, so its number is found by comparing it with
  // strerror of 1 to 255. That works only if the text was made in the same locale. `!num` skips
  // the search for an Expat code and ends it at the first match.
  for (int e = 1; e < 256 && !num; ++e)
    if (arg == std::strerror(e)) num = e;
  // errnum must be tested before the text, because c.en is null in the numbered rows.
  for (const auto& c : kCauses)
    if ((num != 0 && c.errnum == num) || (num == 0 && c.errnum == 0 && arg == c.en))
      return ll == Llengua::catala ? c.ca : c.es;
  // num is shifted, so the message takes `expat` itself: code 12 has no row, num is -13, and the
  // message is given 12.
  if (num < 0) return frase("xml-code", ll, {std::to_string(expat)});
  if (num > 0) {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 32)
    // glibc has this function from 2.32 on, hence the guard; it gives null for a number it does
    // not know.
    const char* nom = strerrorname_np(num);  // ENOENT ...: the same in every language
#else
    const char* nom = nullptr;
#endif
    // The "?" also keeps a null name from being made into a std::string.
    return frase("system-error", ll, {std::to_string(num), nom ? nom : "?"});
  }
  // Text that matched no system error and no row goes back untranslated, so the cause is not lost.
  return arg;
}

}  // namespace tema
