// The sentences of quilm-theme in its three languages.
#include "themetool/missatges.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/dos/cp850.h"

namespace tema {

namespace {

// One row of the table below. The rows of kFrases fill it by position, and since its four members
// are of the same type, changing their order here without changing every row would compile and
// swap the languages silently. The pointers refer to string literals, which last as long as the
// program, so nothing is owned or freed.
struct Frase {
  // The key that buscar compares with the code it is given. It has to be unique in the table: with
  // two rows of the same code, the first would hide the second.
  const char* codi;
  // English comes first in each row, and it is also what frase takes for a language that is
  // neither Catalan nor Castilian. The numbers in braces must mean the same argument in the three
  // sentences, but each sentence can place or repeat them as its grammar asks, because omplir
  // fills them by number and not by position.
  const char* en;
  // Chosen by frase for Llengua::catala. Like the other sentences, it is read by omplir up to its
  // NUL, so the pointer must not be null.
  const char* ca;
  // The last member, so the one a short row leaves null. Neighbouring literals are joined by the
  // compiler, which lets long sentences run over several lines, but a missing comma between two
  // languages also joins them: the row then has three strings, still compiles, and omplir would
  // read through a null pointer for Castilian.
  const char* es;
};

// {1}, {2} ... stand for the arguments. Quoted theme text is given in UTF-8.
constexpr Frase kFrases[] = {
    // --- Reading the file -----------------------------------------------------------------
    {"unreadable", "cannot be read: {1}", "no es pot llegir: {1}", "no se puede leer: {1}"},
    {"too-big", "larger than {1} MiB: not a theme file (the game reads no further than its first {1} MiB)",
     "més gran de {1} MiB: no és un fitxer de tema (el joc no en llegeix més enllà dels primers {1} MiB)",
     "mayor de {1} MiB: no es un fichero de tema (el juego no lee más allá de sus primeros {1} MiB)"},
    {"encoding-utf16",
     "UTF-16 (byte-order mark {1}), which the game does not read: it takes the bytes as code page 850, "
     "a NUL in every character; quilm-theme import makes a theme file of it",
     "UTF-16 (marca d'ordre de bytes {1}), que el joc no llegeix: en pren els bytes com a pàgina de codis "
     "850, amb un NUL a cada caràcter; quilm-theme import en fa un fitxer de tema",
     "UTF-16 (marca de orden de bytes {1}), que el juego no lee: toma los bytes como página de códigos "
     "850, con un NUL en cada carácter; quilm-theme import hace de él un fichero de tema"},
    {"encoding-bom", "read as UTF-8: the file starts with the byte-order mark",
     "llegit com a UTF-8: el fitxer comença amb la marca d'ordre de bytes",
     "leído como UTF-8: el fichero empieza con la marca de orden de bytes"},
    {"encoding-utf8",
     "read as UTF-8: valid UTF-8 throughout, and every character is of the game's alphabet (Latin "
     "letters and their accents, punctuation)",
     "llegit com a UTF-8: és UTF-8 vàlid de cap a cap i tots els caràcters són de l'alfabet del joc "
     "(lletres llatines i els seus accents, puntuació)",
     "leído como UTF-8: es UTF-8 válido de principio a fin y todos los caracteres son del alfabeto del "
     "juego (letras latinas y sus acentos, puntuación)"},
    {"encoding-ascii", "read as code page 850: plain ASCII, the same in UTF-8",
     "llegit com a pàgina de codis 850: només ASCII, igual que en UTF-8",
     "leído como página de códigos 850: solo ASCII, igual que en UTF-8"},
    {"encoding-cp850-invalid", "read as code page 850: the bytes at line {1} are not valid UTF-8",
     "llegit com a pàgina de codis 850: els bytes de la línia {1} no són UTF-8 vàlid",
     "leído como página de códigos 850: los bytes de la línea {1} no son UTF-8 válido"},
    {"encoding-cp850-nocp",
     "read as code page 850: valid UTF-8, but {1} (line {2}) is not of the game's alphabet (Latin letters "
     "and their accents, punctuation), so the bytes are taken as they stand",
     "llegit com a pàgina de codis 850: és UTF-8 vàlid, però {1} (línia {2}) no és de l'alfabet del joc "
     "(lletres llatines i els seus accents, puntuació), i els bytes es prenen tal com són",
     "leído como página de códigos 850: es UTF-8 válido, pero {1} (línea {2}) no es del alfabeto del juego "
     "(letras latinas y sus acentos, puntuación), y los bytes se toman tal cual"},
    {"encoding", "read as {1}", "llegit com a {1}", "leído como {1}"},
    {"utf8-lost", "{1} has no code page 850 form: the game shows \"?\"",
     "{1} no té forma a la pàgina de codis 850: el joc hi mostra \"?\"",
     "{1} no tiene forma en la página de códigos 850: el juego muestra \"?\""},
    {"utf8-plain", "{1} has no code page 850 form: the game writes it as {2}",
     "{1} no té forma a la pàgina de codis 850: el joc l'escriu com a {2}",
     "{1} no tiene forma en la página de códigos 850: el juego lo escribe como {2}"},
    {"ctrl-z", "Ctrl-Z ends the file here: the {1} bytes after it are not read",
     "Ctrl-Z acaba el fitxer aquí: els {1} bytes de després no es llegeixen",
     "Ctrl-Z termina el fichero aquí: los {1} bytes siguientes no se leen"},
    {"more-findings", "{1} more findings of lines are not shown", "no es mostren {1} troballes més de línies",
     "no se muestran {1} hallazgos más de líneas"},
    // --- The description and the chooser ---------------------------------------------------
    {"description", "description: \"{1}\"", "descripció: \"{1}\"", "descripción: \"{1}\""},
    {"description-empty", "the description is empty", "la descripció és buida", "la descripción está vacía"},
    {"description-cut", "the description has {1} characters; the title screen shows {2}, \"{3}\" is cut",
     "la descripció té {1} caràcters; la pantalla del títol en mostra {2} i es talla \"{3}\"",
     "la descripción tiene {1} caracteres; la pantalla del título muestra {2} y se corta \"{3}\""},
    {"description-off-screen",
     "the description is {1} pixels wide on the title screen: what passes the 640 of the screen is not seen",
     "la descripció fa {1} píxels d'amplada a la pantalla del títol: el que passa dels 640 de la pantalla no "
     "es veu",
     "la descripción mide {1} píxeles de ancho en la pantalla del título: lo que pasa de los 640 de la "
     "pantalla no "
     "se ve"},
    {"name", "the chooser shows \"{1}\"", "el selector mostra \"{1}\"", "el selector muestra \"{1}\""},
    {"name-collision", "the chooser shows \"{1}\" for {2} as well",
     "el selector també mostra \"{1}\" per a {2}", "el selector también muestra \"{1}\" para {2}"},
    {"not-listed",
     "the game lists only ordinary files whose name ends in .TVK and does not start with a dot: "
     "this one is not listed",
     "el joc només llista fitxers ordinaris amb el nom acabat en .TVK i que no comença amb un punt: aquest "
     "no hi "
     "surt",
     "el juego solo lista ficheros ordinarios con el nombre terminado en .TVK y que no empieza por un punto: "
     "este "
     "no sale"},
    {"too-many-listed", "the folder holds {1} themes; the game lists only 100 (this one is among them)",
     "la carpeta té {1} temes; el joc només en llista 100 (aquest hi és)",
     "la carpeta tiene {1} temas; el juego solo lista 100 (este está entre ellos)"},
    {"too-many",
     "the folder holds {1} themes; the game lists only the first 100 the directory gives, and this "
     "one is not among them",
     "la carpeta té {1} temes; el joc només llista els 100 primers que dona el directori, i aquest no hi és",
     "la carpeta tiene {1} temas; el juego solo lista los 100 primeros que da el directorio, y este no está"},
    {"pairs", "{1} answers", "{1} respostes", "{1} respuestas"},
    {"no-pairs-file",
     "the file is empty: the game lists it and plays a blank board; write a description on the first line, "
     "then each answer and its clue on a line each",
     "el fitxer és buit: el joc el llista i juga un tauler en blanc; escriviu una descripció a la primera "
     "línia, i després cada resposta i la seva pista en una línia cadascuna",
     "el fichero está vacío: el juego lo lista y juega un tablero en blanco; escriba una descripción en la "
     "primera línea, y después cada respuesta y su pista en una línea cada una"},
    {"no-pairs",
     "no answer after the description: the game lists the theme and plays a blank board; write each "
     "answer and its clue on a line each after it",
     "cap resposta després de la descripció: el joc llista el tema i juga un tauler en blanc; escriviu-hi "
     "al darrere cada resposta i la seva pista en una línia cadascuna",
     "ninguna respuesta tras la descripción: el juego lista el tema y juega un tablero en blanco; escriba "
     "detrás cada respuesta y su pista en una línea cada una"},
    {"no-pairs-clue",
     "no complete pair: the answer \"{1}\" has no clue line after it, so the game plays a blank board; "
     "write a line after it for its clue (a blank one for none)",
     "cap parella completa: la resposta \"{1}\" no té cap línia de pista al darrere, i el joc juga un "
     "tauler en blanc; escriviu-hi al darrere una línia per a la pista (en blanc si no en té)",
     "ninguna pareja completa: la respuesta \"{1}\" no tiene línea de pista detrás, y el juego juega un "
     "tablero en blanco; escriba detrás una línea para la pista (en blanco si no tiene)"},
    {"last-answer-alone", "the last answer has no clue line after it and is never drawn: \"{1}\"",
     "l'última resposta no té cap línia de pista al darrere i no surt mai: \"{1}\"",
     "la última respuesta no tiene línea de pista detrás y no sale nunca: \"{1}\""},
    // --- Answers --------------------------------------------------------------------------
    {"answer-cut", "the answer has {1} characters; the game keeps {2}, \"{3}\" is cut",
     "la resposta té {1} caràcters; el joc en guarda {2} i es talla \"{3}\"",
     "la respuesta tiene {1} caracteres; el juego guarda {2} y se corta \"{3}\""},
    {"answer-empty", "the answer is empty", "la resposta és buida", "la respuesta está vacía"},
    {"lowercase", "the game writes the answer in capitals: \"{1}\"",
     "el joc escriu la resposta en majúscules: \"{1}\"",
     "el juego escribe la respuesta en mayúsculas: \"{1}\""},
    {"lowercase-key",
     "\"{1}\" is not made a capital by the game (only a to z are), so no key guesses it and it is "
     "shown from the start: write \"{2}\"",
     "el joc no posa \"{1}\" en majúscula (només de la a a la z), de manera que cap tecla l'endevina i surt "
     "des "
     "del principi: escriviu \"{2}\"",
     "el juego no pone \"{1}\" en mayúscula (solo de la a a la z), así que ninguna tecla la adivina y sale "
     "desde "
     "el principio: escriba \"{2}\""},
    {"shown", "no key guesses these, they are shown from the start: {1}",
     "cap tecla no els endevina, surten des del principi: {1}",
     "ninguna tecla los adivina, salen desde el principio: {1}"},
    {"no-letter", "no letter of the keyboard: the answer is shown at once and scores 0",
     "cap lletra del teclat: la resposta surt de cop i puntua 0",
     "ninguna letra del teclado: la respuesta sale de golpe y puntúa 0"},
    {"word-long", "the word \"{1}\" has {2} letters; the board takes 19 a line and cuts it: {3}",
     "la paraula \"{1}\" té {2} lletres; el tauler en posa 19 per línia i la talla: {3}",
     "la palabra \"{1}\" tiene {2} letras; el tablero pone 19 por línea y la corta: {3}"},
    {"board-lost", "the answer does not fit the board's four lines: \"{1}\" is lost",
     "la resposta no cap a les quatre línies del tauler: es perd \"{1}\"",
     "la respuesta no cabe en las cuatro líneas del tablero: se pierde \"{1}\""},
    // --- Clues ----------------------------------------------------------------------------
    {"clue-cut", "the clue has {1} characters; the game keeps {2}, \"{3}\" is cut",
     "la pista té {1} caràcters; el joc en guarda {2} i es talla \"{3}\"",
     "la pista tiene {1} caracteres; el juego guarda {2} y se corta \"{3}\""},
    {"clue-none", "no clue for this answer", "aquesta resposta no té pista", "esta respuesta no tiene pista"},
    {"clue-two-lines", "the clue takes two lines, cut at the space at character {1}: \"{2}\" / \"{3}\"",
     "la pista ocupa dues línies, tallada a l'espai del caràcter {1}: \"{2}\" / \"{3}\"",
     "la pista ocupa dos líneas, cortada en el espacio del carácter {1}: \"{2}\" / \"{3}\""},
    {"clue-two-lines-mark",
     "the clue takes two lines, cut at the \"{4}\" at character {1}, which is not shown: \"{2}\" / \"{3}\"",
     "la pista ocupa dues línies, tallada al \"{4}\" del caràcter {1}, que no es mostra: \"{2}\" / \"{3}\"",
     "la pista ocupa dos líneas, cortada en el \"{4}\" del carácter {1}, que no se muestra: \"{2}\" / "
     "\"{3}\""},
    {"clue-no-cut",
     "the clue has no space, comma or hyphen in its first 76 characters: it is cut after the 75th: \"{1}\" / "
     "\"{2}\"",
     "la pista no té cap espai, coma ni guionet als 76 primers caràcters: es talla després del 75è: \"{1}\" "
     "/ "
     "\"{2}\"",
     "la pista no tiene espacio, coma ni guion en sus 76 primeros caracteres: se corta tras el 75.º: \"{1}\" "
     "/ "
     "\"{2}\""},
    {"clue-small-font",
     "the clue is {1} pixels wide in the stroked font (600 fit): it is shown in the small 8x8 font",
     "la pista fa {1} píxels d'amplada amb la lletra de traços (n'hi caben 600): es mostra amb la lletra "
     "petita de "
     "8x8",
     "la pista mide {1} píxeles de ancho con la letra de trazos (caben 600): se muestra con la letra pequeña "
     "de "
     "8x8"},
    {"clue-off-screen", "a line of the clue is {1} pixels wide: it runs off the 640-pixel screen",
     "una línia de la pista fa {1} píxels d'amplada: surt de la pantalla de 640 píxels",
     "una línea de la pista mide {1} píxeles de ancho: se sale de la pantalla de 640 píxeles"},
    // --- The import -----------------------------------------------------------------------
    {"import-written", "wrote {1}: {2} answers, description \"{3}\"",
     "s'ha escrit {1}: {2} respostes, descripció \"{3}\"",
     "se ha escrito {1}: {2} respuestas, descripción \"{3}\""},
    {"import-exists", "{1} already exists and is kept (--force replaces it)",
     "{1} ja existeix i es conserva (--force el substitueix)",
     "{1} ya existe y se conserva (--force lo sustituye)"},
    {"import-write-failed", "{1} cannot be written: {2}", "no es pot escriure {1}: {2}",
     "no se puede escribir {1}: {2}"},
    {"import-input", "read as {1}", "llegit com a {1}", "leído como {1}"},
    {"import-language", "language {1} of the file (locale \"{2}\")", "llengua {1} del fitxer (codi \"{2}\")",
     "idioma {1} del fichero (código \"{2}\")"},
    {"import-folder", "for {1}: into the player's folder {2}", "per a {1}: a la carpeta del jugador {2}",
     "para {1}: en la carpeta del jugador {2}"},
    {"game-ca", "LLETRES, in Catalan", "LLETRES, en català", "LLETRES, en catalán"},
    {"game-es", "LETRAS, in Castilian", "LETRAS, en castellà", "LETRAS, en castellano"},
    {"import-other-language",
     "the vocabulary is in \"{1}\", which the game does not play (LLETRES is Catalan, ca; LETRAS "
     "Castilian, es): name a folder with -o DIR, or take another language of the file with --lang",
     "el vocabulari és en \"{1}\", que el joc no juga (LLETRES és en català, ca; LETRAS en castellà, es): "
     "doneu una carpeta amb -o CARPETA, o preneu una altra llengua del fitxer amb --lang",
     "el vocabulario está en \"{1}\", que el juego no juega (LLETRES es en catalán, ca; LETRAS en "
     "castellano, es): dé una carpeta con -o CARPETA, o tome otro idioma del fichero con --lang"},
    {"import-no-home",
     "no folder of yours: neither XDG_DATA_HOME nor HOME is set to a folder's full path; name one with -o "
     "DIR",
     "cap carpeta vostra: ni XDG_DATA_HOME ni HOME no indiquen el camí sencer d'una carpeta; doneu-ne una "
     "amb -o CARPETA",
     "ninguna carpeta suya: ni XDG_DATA_HOME ni HOME indican la ruta completa de una carpeta; dé una con -o "
     "CARPETA"},
    {"import-parent-folder",
     "{1} is the folder above the players' folders: the game plays the themes of {1}/ca (LLETRES) and "
     "{1}/es (LETRAS), not these; leave out -o, and each import goes into the folder of its language",
     "{1} és la carpeta que hi ha sobre les carpetes dels jugadors: el joc juga els temes de {1}/ca "
     "(LLETRES) i {1}/es (LETRAS), no aquests; deixeu -o, i cada importació anirà a la carpeta de la seva "
     "llengua",
     "{1} es la carpeta que está sobre las carpetas de los jugadores: el juego juega los temas de {1}/ca "
     "(LLETRES) y {1}/es (LETRAS), no estos; quite -o, y cada importación irá a la carpeta de su idioma"},
    {"import-description-list", "description from the list's first # line: \"{1}\"",
     "descripció de la primera línia # de la llista: \"{1}\"",
     "descripción de la primera línea # de la lista: \"{1}\""},
    {"import-no-language", "the file has no language \"{1}\" (it has: {2})",
     "el fitxer no té la llengua \"{1}\" (té: {2})", "el fichero no tiene el idioma \"{1}\" (tiene: {2})"},
    {"import-dropped", "{1} dropped (no code page 850 form) from \"{2}\"",
     "s'ha tret {1} (no té forma a la pàgina de codis 850) de \"{2}\"",
     "se ha quitado {1} (no tiene forma en la página de códigos 850) de \"{2}\""},
    {"import-replaced", "{1} written as {2} in \"{3}\"", "{1} escrit com a {2} a \"{3}\"",
     "{1} escrito como {2} en \"{3}\""},
    {"import-list-no-tab",
     "{1} lines of the list have no tab, so no clue: each is taken whole as an answer (the first: \"{2}\"); "
     "write the clue after a tab, or start a comment with #",
     "{1} línies de la llista no tenen tabulador, i per tant cap pista: cadascuna es pren sencera com a "
     "resposta (la primera: \"{2}\"); escriviu la pista després d'un tabulador, o comenceu un comentari "
     "amb #",
     "{1} líneas de la lista no tienen tabulador, y por tanto ninguna pista: cada una se toma entera como "
     "respuesta (la primera: \"{2}\"); escriba la pista tras un tabulador, o empiece un comentario con #"},
    {"import-name-digit", "the chooser already shows another theme of the folder as {1}: written as {2}",
     "el selector ja mostra un altre tema de la carpeta com a {1}: s'escriu com a {2}",
     "el selector ya muestra otro tema de la carpeta como {1}: se escribe como {2}"},
    {"use-import-kvtml", "a KVTML vocabulary, not a theme file: quilm-theme import makes a theme file of it",
     "un vocabulari KVTML, no un fitxer de tema: quilm-theme import en fa un fitxer de tema",
     "un vocabulario KVTML, no un fichero de tema: quilm-theme import hace de él un fichero de tema"},
    {"use-import-list", "a word list, not a theme file: quilm-theme import makes a theme file of it",
     "una llista de paraules, no un fitxer de tema: quilm-theme import en fa un fitxer de tema",
     "una lista de palabras, no un fichero de tema: quilm-theme import hace de él un fichero de tema"},
    {"import-description-cut", "description cut to {1} characters: \"{2}\"",
     "descripció tallada a {1} caràcters: \"{2}\"", "descripción cortada a {1} caracteres: \"{2}\""},
    {"import-description-stem", "no title: the description is the file name \"{1}\"",
     "sense títol: la descripció és el nom del fitxer \"{1}\"",
     "sin título: la descripción es el nombre del fichero \"{1}\""},
    {"import-clue-cut", "the clue of \"{1}\" had {2} characters, cut to {3}: \"{4}\"",
     "la pista de \"{1}\" tenia {2} caràcters, tallada a {3}: \"{4}\"",
     "la pista de \"{1}\" tenía {2} caracteres, cortada a {3}: \"{4}\""},
    {"import-skip-empty", "entry {1} skipped: it has no text in this language",
     "entrada {1} omesa: no té text en aquesta llengua",
     "entrada {1} omitida: no tiene texto en este idioma"},
    {"import-skip-long", "entry {1} skipped: \"{2}\" is longer than 80 characters",
     "entrada {1} omesa: \"{2}\" passa de 80 caràcters",
     "entrada {1} omitida: \"{2}\" pasa de 80 caracteres"},
    {"import-skip-word",
     "entry {1} skipped: the word \"{2}\" has more than 19 letters, more than a line of the board",
     "entrada {1} omesa: la paraula \"{2}\" té més de 19 lletres, més que una línia del tauler",
     "entrada {1} omitida: la palabra \"{2}\" tiene más de 19 letras, más que una línea del tablero"},
    {"import-skip-board", "entry {1} skipped: \"{2}\" does not fit the board's four lines",
     "entrada {1} omesa: \"{2}\" no cap a les quatre línies del tauler",
     "entrada {1} omitida: \"{2}\" no cabe en las cuatro líneas del tablero"},
    {"import-skip-no-letter", "entry {1} skipped: \"{2}\" has no letter of the keyboard",
     "entrada {1} omesa: \"{2}\" no té cap lletra del teclat",
     "entrada {1} omitida: \"{2}\" no tiene ninguna letra del teclado"},
    {"import-skip-duplicate", "entry {1} skipped: \"{2}\" is already there with the same clue",
     "entrada {1} omesa: \"{2}\" ja hi és amb la mateixa pista",
     "entrada {1} omitida: \"{2}\" ya está con la misma pista"},
    {"import-skip-many", "{1} entries after the first {2} skipped",
     "s'han omès {1} entrades després de les {2} primeres",
     "se han omitido {1} entradas tras las {2} primeras"},
    {"import-no-clue", "answers without a clue: {1}", "respostes sense pista: {1}",
     "respuestas sin pista: {1}"},
    {"import-utf8",
     "written in UTF-8 with a byte-order mark: in code page 850 its bytes would pass for UTF-8 and be "
     "misread",
     "escrit en UTF-8 amb marca d'ordre de bytes: en pàgina de codis 850 els seus bytes passarien per UTF-8 "
     "i es "
     "llegirien malament",
     "escrito en UTF-8 con marca de orden de bytes: en página de códigos 850 sus bytes pasarían por UTF-8 y "
     "se "
     "leerían mal"},
    {"import-nothing", "nothing to import: no entry has an answer the game can play",
     "res per importar: cap entrada no té una resposta que el joc pugui jugar",
     "nada que importar: ninguna entrada tiene una respuesta que el juego pueda jugar"},
    {"import-folder-full", "the folder now holds {1} themes; the game lists only 100",
     "la carpeta ara té {1} temes; el joc només en llista 100",
     "la carpeta tiene ahora {1} temas; el juego solo lista 100"},
    {"xml-error", "not a readable XML file: {1} (line {2})", "no és un fitxer XML llegible: {1} (línia {2})",
     "no es un fichero XML legible: {1} (línea {2})"},
    {"xml-dtd",
     "the XML declares a DTD or entities of its own (line {1}), which a vocabulary does not need: not read",
     "l'XML declara una DTD o entitats pròpies (línia {1}), que un vocabulari no necessita: no es llegeix",
     "el XML declara una DTD o entidades propias (línea {1}), que un vocabulario no necesita: no se lee"},
    {"xml-dtd-external",
     "the XML names an external DTD \"{1}\" (line {2}), which is never fetched and is not KVTML's: not read",
     "l'XML anomena una DTD externa \"{1}\" (línia {2}), que mai no es baixa i no és la de KVTML: no es "
     "llegeix",
     "el XML nombra una DTD externa \"{1}\" (línea {2}), que nunca se descarga y no es la de KVTML: no se "
     "lee"},
    {"xml-entity",
     "the XML refers to the entity &{1}; (line {2}), which it does not declare: its text would be lost, not "
     "read",
     "l'XML fa referència a l'entitat &{1}; (línia {2}), que no declara: se'n perdria el text, no es llegeix",
     "el XML hace referencia a la entidad &{1}; (línea {2}), que no declara: se perdería su texto, no se "
     "lee"},
    {"xml-deep", "elements nested more than {1} deep (line {2}): not read",
     "elements imbricats més de {1} nivells (línia {2}): no es llegeix",
     "elementos anidados más de {1} niveles (línea {2}): no se lee"},
    {"xml-not-kvtml", "the root element is <{1}>, not <kvtml>", "l'element arrel és <{1}>, no <kvtml>",
     "el elemento raíz es <{1}>, no <kvtml>"},
    // --- The interface --------------------------------------------------------------------
    {"kind-cp850", "code page 850", "pàgina de codis 850", "página de códigos 850"},
    {"kind-utf8", "UTF-8", "UTF-8", "UTF-8"},
    {"kind-utf16", "UTF-16", "UTF-16", "UTF-16"},
    {"kind-kvtml", "KVTML", "KVTML", "KVTML"},
    {"kind-list", "a word list ({1})", "una llista de paraules ({1})", "una lista de palabras ({1})"},
    {"kind-tvk", "a theme file ({1})", "un fitxer de tema ({1})", "un fichero de tema ({1})"},
    {"severity-nota", "note", "nota", "nota"},
    {"severity-avis", "warning", "avís", "aviso"},
    {"severity-error", "error", "error", "error"},
    {"line", "line {1}", "línia {1}", "línea {1}"},
    {"summary-0", "the game reads every pair as written",
     "el joc llegeix totes les parelles tal com són escrites",
     "el juego lee todas las parejas tal como están escritas"},
    {"summary-1", "something is cut or lost", "alguna cosa es talla o es perd", "algo se corta o se pierde"},
    {"summary-2", "the file cannot be read", "el fitxer no es pot llegir", "el fichero no se puede leer"},
    {"summary-2-import", "not a theme file: nothing checked", "no és un fitxer de tema: no s'ha revisat res",
     "no es un fichero de tema: no se ha revisado nada"},
    {"summary-2-empty", "the game has nothing to play in it", "el joc no hi té res per jugar",
     "el juego no tiene nada que jugar en él"},
    {"import-summary-0", "imported without loss", "importat sense pèrdues", "importado sin pérdidas"},
    {"import-summary-1", "imported with changes", "importat amb canvis", "importado con cambios"},
    {"import-summary-2", "not imported", "no importat", "no importado"},
    {"usage-error", "quilm-theme: {1} (see quilm-theme --help)",
     "quilm-theme: {1} (vegeu quilm-theme --help)", "quilm-theme: {1} (véase quilm-theme --help)"},
    {"bad-option", "unknown option {1}", "opció desconeguda {1}", "opción desconocida {1}"},
    {"no-files", "no file given", "no s'ha donat cap fitxer", "no se ha dado ningún fichero"},
    {"no-command", "say check or import", "digueu check o import", "diga check o import"},
    {"bad-command", "unknown command \"{1}\": say check or import",
     "ordre desconeguda \"{1}\": digueu check o import", "orden desconocida \"{1}\": diga check o import"},
    {"near-command", "unknown command \"{1}\": did you mean {2}?",
     "ordre desconeguda \"{1}\": voleu dir {2}?", "orden desconocida \"{1}\": ¿quería decir {2}?"},
    {"near-option", "unknown option {1}: did you mean {2}?", "opció desconeguda {1}: voleu dir {2}?",
     "opción desconocida {1}: ¿quería decir {2}?"},
    {"file-command",
     "unknown command \"{1}\": say what to do with the file, quilm-theme check {1} or "
     "quilm-theme import {1}",
     "ordre desconeguda \"{1}\": digueu què cal fer amb el fitxer, quilm-theme check {1} o quilm-theme "
     "import {1}",
     "orden desconocida \"{1}\": diga qué hacer con el fichero, quilm-theme check {1} o quilm-theme "
     "import {1}"},
    {"xml-code", "XML error {1}", "XML no vàlid (error {1} d'Expat)", "XML no válido (error {1} de Expat)"},
    {"system-error", "system error {1} ({2})", "error del sistema {1} ({2})", "error del sistema {1} ({2})"},
    {"option-value", "{1} needs a value", "{1} necessita un valor", "{1} necesita un valor"},
    {"no-folder", "{1} is not a folder", "{1} no és una carpeta", "{1} no es una carpeta"},
};

// A plain scan from the top of the table, so the rows can stand in the order that reads best,
// grouped by subject, and need no sorting. The cost grows with the table, which matters little for
// sentences shown to a person.
const Frase* buscar(std::string_view codi) {
  // The loop variable must stay a reference: the address returned is that of the row in kFrases,
  // which remains valid after the call. With a copy it would point to a local that is gone on
  // return.
  for (const auto& f : kFrases)
    if (codi == f.codi) return &f;
  // Null means that the code has no row. The caller has to test for it before reading a sentence,
  // as frase does.
  return nullptr;
}

// Copies the sentence and puts the arguments in place in a single pass. The text of an argument
// goes straight to the output and is not looked at again, so a theme answer or file name that
// itself contains "{2}" comes out as it is and is not taken for a marker.
std::string omplir(const char* model, const std::vector<std::string>& args) {
  std::string out;
  // Going byte by byte is right for UTF-8 too: the bytes of a character beyond ASCII are 0x80 or
  // higher, so none of them can be mistaken for a brace or a digit.
  for (const char* p = model; *p; ++p) {
    // The tests run from left to right and stop at the first that fails, so a brace at the very
    // end of the sentence meets the NUL in p[1] and p[2] is not read. Only one digit from 1 to 9
    // makes a marker: "{0}" and "{10}" are copied as ordinary text, which limits a sentence to
    // nine arguments.
    if (p[0] == '{' && p[1] >= '1' && p[1] <= '9' && p[2] == '}') {
      // Markers count from 1 and the vector from 0: "{1}" gives '1' - '1' = 0, the first argument,
      // and "{4}" gives 3, the fourth.
      const std::size_t i = static_cast<std::size_t>(p[1] - '1');
      // A marker without its argument leaves nothing in the sentence, and the rest is still
      // written. For example, "line {1}" with an empty list becomes "line " and no element past
      // the end is read.
      if (i < args.size()) out += args[i];
      // The marker has three characters: two are skipped here and the third by the ++p of the
      // loop. Skipping three here would lose the character after the marker, or step over the
      // closing NUL when the marker ends the sentence.
      p += 2;
    } else {
      // Everything that is not a whole marker passes through here, including a lone brace.
      out += *p;
    }
  }
  // Arguments beyond the highest marker of the sentence are ignored. The finding "xml-error"
  // relies on this: it can carry a third argument that its sentence does not show.
  return out;
}

}  // namespace

// Works in two steps: first it finds the locale in force, then it lets LANGUAGE choose over it,
// and the locale decides only if LANGUAGE names none of the three languages. Whatever the
// environment holds, the result is one of the three, with English when nothing fits.
Llengua llengua_del_entorn() {
  // Turns a locale or language name into a small number: 1 Catalan, 2 Castilian, 3 English, 0 none
  // of them. English needs a number of its own, because "asks for English" must stop the search
  // while "asks for a language we lack" must let it go on.
  const auto de = [](std::string_view l) {
    // Keeps what comes before the country, the encoding or the variant: "ca_ES.UTF-8" and
    // "ca@valencia" both give "ca". When there is no such mark, find_first_of returns npos and
    // substr keeps the whole name.
    l = l.substr(0, l.find_first_of("_-.@"));
    // The whole name must match, in lower case: "cat" and "ES" give 0, not Catalan or Castilian.
    return l == "ca" ? 1 : l == "es" ? 2 : l == "en" ? 3 : 0;
  };
  // A view into the environment's own storage, not a copy. That is enough while this function
  // runs, but nothing may change the environment meanwhile. It stays empty if none of the three
  // variables has a value.
  std::string_view locale;
  // The order is that of POSIX for messages: LC_ALL overrides LC_MESSAGES, which overrides LANG.
  for (const char* nom : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    // getenv returns null for a variable that is not set, so the pointer has to be tested before
    // it is read or made into a string_view.
    const char* v = std::getenv(nom);
    // A variable that is set but empty counts as not set, and the next one is tried.
    if (v && *v) {
      locale = v;
      // The first variable with a value decides, even if its language is not one of ours: with
      // LC_ALL=de_DE and LANG=ca_ES the locale is de_DE, and without LANGUAGE the result is
      // English, not Catalan.
      break;
    }
  }
  // Zero means not decided yet. The loop over LANGUAGE stops as soon as this changes, and the
  // locale is consulted only while it is still zero.
  int l = 0;
  // LANGUAGE's list of languages, as gettext reads it: not in the C locale.
  if (const char* v = std::getenv("LANGUAGE"); v && !locale.empty() && locale != "C" && locale != "POSIX") {
    // LANGUAGE holds names separated by colons, in order of preference. This too is only a view of
    // the environment's text.
    const std::string_view llista = v;
    // The first name that is one of ours wins and the others are passed over: in "de:ca:en", "de"
    // gives 0, then "ca" gives 1 and the loop ends before "en". The test is a <= size, not a <
    // size, because substr accepts a start equal to the size; an empty last name simply gives 0.
    for (std::size_t a = 0; a <= llista.size() && !l;) {
      // For the last name find returns npos, and min brings it down to the end of the list.
      // Without that, b + 1 would wrap round to 0 and the loop would start again from the
      // beginning.
      const std::size_t b = std::min(llista.find(':', a), llista.size());
      l = de(llista.substr(a, b - a));
      // Steps over the colon. After the last name, b is the size of the list, so this becomes size
      // + 1, which ends the loop before substr could be called with a start past the end, where it
      // throws.
      a = b + 1;
    }
  }
  // Only when LANGUAGE was not read or named none of the three. With LANGUAGE=en and LANG=ca_ES, l
  // is already 3 and the locale is not asked; with LANGUAGE=de and LANG=es_ES, l is 0 and the
  // locale gives 2. An empty locale gives 0.
  if (!l) l = de(locale);
  // Both 3, English asked for, and 0, nothing recognised, end in English.
  return l == 1 ? Llengua::catala : l == 2 ? Llengua::castella : Llengua::angles;
}

// Joins the two helpers: buscar finds the row, the language picks one of its sentences, and omplir
// puts the arguments in. The arguments go in just as they come, so one that is itself a sentence
// must already be in the right language; text sees to that for the causes of errors.
std::string frase(std::string_view codi, Llengua ll, const std::vector<std::string>& args) {
  const Frase* f = buscar(codi);
  // An unknown code is shown as it stands, without its arguments. The user then sees a bare code
  // instead of nothing, and a code missing from the table or misspelt shows up in the output.
  if (!f) return std::string(codi);
  return omplir(ll == Llengua::catala ? f->ca : ll == Llengua::castella ? f->es : f->en, args);
}

// For most codes this is the same as frase. Three codes carry the cause of a failure as one of
// their arguments, and for these the cause is first put through causa with the language of the
// sentence, so that the two agree. A new code with such an argument has to be added to the choice
// of i below.
std::string text(const Troballa& t, Llengua ll) {
  // The argument that gives a cause, in the finding's language.
  const int i = t.codi == "unreadable" || t.codi == "xml-error" ? 0
                : t.codi == "import-write-failed"               ? 1
                                                                : -1;
  // Negative i means that no argument is a cause. The second test covers a finding with fewer
  // arguments than expected: it is written with what it has instead of indexing past the end. The
  // size is cast to int so that both sides of the comparison are signed.
  if (i < 0 || static_cast<int>(t.args.size()) <= i) return frase(t.codi, ll, t.args);
  // The finding is const and may be shown again in another language, so the cause is replaced in a
  // copy and the finding keeps its original text.
  std::vector<std::string> args = t.args;
  // xml-error: Expat's text, the line, Expat's code.
  const int expat = t.codi == "xml-error" && args.size() > 2 ? std::atoi(args[2].c_str()) : -1;
  // The position counts from 0, the markers from 1: for "import-write-failed" i is 1, which fills
  // {2}, while {1} stays the name of the file. The number handed on is -1 unless the finding is an
  // "xml-error" that carries its third argument.
  args[i] = causa(args[i], expat, ll);
  // From here on it is an ordinary sentence. The code of an "xml-error" is still in the list as
  // the third argument, but no marker calls for it, so it does not appear.
  return frase(t.codi, ll, args);
}

// Reduces a list of findings to its worst one: 2 if there is an error, otherwise 1 if there is a
// warning, otherwise 0. The order of the findings does not matter: note, warning, note gives 1.
int estat(const std::vector<Troballa>& t) {
  // An empty list, or one with only notes, keeps this 0.
  int e = 0;
  for (const auto& x : t) {
    // The grades are written out here and not taken from the values of the enumeration, so its
    // order can change without changing the result. A grade that is neither error nor avis counts
    // as 0.
    const int g = x.gravetat == Gravetat::error ? 2 : x.gravetat == Gravetat::avis ? 1 : 0;
    // Only goes up: a note after an error leaves the 2 in place.
    if (g > e) e = g;
  }
  return e;
}

// Returns a complete JSON string, with its quotes, so the caller must not add any. Each turn of
// the loop decodes one character and either escapes it or copies its bytes, and the order of the
// tests matters: a failed decoding has to be caught before the value is treated as a character.
std::string json(std::string_view s) {
  std::string out = "\"";
  // There is no step in the loop header because decode_utf8 moves i forward itself. The loop ends
  // only because each call consumes at least one byte.
  for (std::size_t i = 0; i < s.size();) {
    // The start has to be kept before decoding, since i is already past the character when its
    // bytes are copied.
    const std::size_t a = i;
    // The decoded value serves only to choose the branch and to write the escapes. Ordinary
    // characters are copied from the input, so there is no need to encode them again.
    const char32_t cp = cp850::decode_utf8(s, i);
    // The two printable characters that JSON does not allow bare inside a string. Both are ASCII,
    // so the cast to char below loses nothing.
    if (cp == '"' || cp == '\\') {
      out += '\\';
      out += static_cast<char>(cp);
    } else if (cp == 0xFFFFFFFF) {
      // This is the escape of U+FFFD, the replacement character, written in ASCII. This test must
      // stay ahead of the next one: 0xFFFFFFFF is above 0xFFFF and would otherwise risk being
      // split into a meaningless pair.
      out += "\\ufffd";  // a malformed byte: JSON is UTF-8 throughout
    } else if (cp850::shown_as_mark(cp)) {
      // escaped, so that no control or bidi character reaches a terminal that shows the JSON
      char b[16];
      if (cp > 0xFFFF)
        std::snprintf(b, sizeof b, "\\u%04x\\u%04x", static_cast<unsigned>(0xD800 + ((cp - 0x10000) >> 10)),
                      static_cast<unsigned>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
      else
        std::snprintf(b, sizeof b, "\\u%04x", static_cast<unsigned>(cp));
      // snprintf has closed b with a NUL, so it can be appended as a C string: six characters for
      // one escape, twelve for a pair.
      out += b;
    } else {
      // Copies the bytes from a up to i, the whole character as it was in the input: for "é" at
      // the start, a is 0 and i is 2, and both bytes go out together.
      out.append(s.substr(a, i - a));
    }
  }
  // Adds the closing quote to match the one out began with. An empty input gives just the two
  // quotes, which is a valid JSON string.
  return out + "\"";
}

}  // namespace tema
