# --- The launcher's messages, in Catalan, Castilian or English --------------------------------
# (Put into the launcher by quilm-play.cmake.) The language of the messages is the locale's, as
# gettext would take it: the first of LANGUAGE's list that is ca, es or en, else the first of
# LC_ALL, LC_MESSAGES and LANG that is set (ca or es; anything else is English).
message_language() {
  list=${LANGUAGE:-}:
  while [ -n "$list" ]; do
    item=${list%%:*}
    list=${list#*:}
    case $item in
      ca | ca[_.@]*) echo ca && return 0 ;;
      es | es[_.@]*) echo es && return 0 ;;
      en | en[_.@]*) echo en && return 0 ;;
    esac
  done
  for item in "${LC_ALL:-}" "${LC_MESSAGES:-}" "${LANG:-}"; do
    [ -n "$item" ] || continue
    case $item in
      ca | ca[_.@]*) echo ca ;;
      es | es[_.@]*) echo es ;;
      *) echo en ;;
    esac
    return 0
  done
  echo en
}
says=$(message_language)

# shown TEXT: TEXT as a message quotes it, as the game's messages do: control characters and the
# invisible format characters (C1 controls, zero-width and direction marks, bidi overrides and
# isolates, the byte order mark) as '?', so that a file's name cannot command the terminal.
shown() {
  printf '%s' "$1" | LC_ALL=C tr '\000-\037\177' '?' |
    LC_ALL=C sed 's/\xc2[\x80-\x9f]/?/g; s/\xd8\x9c/?/g; s/\xe2\x80[\x8b-\x8f\xa8-\xae]/?/g; s/\xe2\x81[\xa0-\xaf]/?/g; s/\xef\xbb\xbf/?/g'
}

# say KEY ARG...: the message KEY with its arguments (%s in order, each as shown gives it), on
# standard error, after "quilm: ".
say() {
  key=$1
  shift
  n=$#
  while [ "$n" -gt 0 ]; do
    set -- "$@" "$(shown "$1")"
    shift
    n=$((n - 1))
  done
  case $says:$key in
    ca:no-home) f='HOME no indica cap carpeta (ni XDG_DATA_HOME): no hi ha cap carpeta vostra on jugar' ;;
    es:no-home) f='HOME no indica ninguna carpeta (ni XDG_DATA_HOME): no hay ninguna carpeta suya donde jugar' ;;
    *:no-home) f='HOME is not set to a folder (nor XDG_DATA_HOME): there is no folder of yours to play in' ;;
    ca:word) f='"%s" no és cap paraula de llengua (ca, cat, català; es, cas, castellano) ni cap fitxer de tema (.TVK)' ;;
    es:word) f='"%s" no es ninguna palabra de idioma (ca, cat, català; es, cas, castellano) ni ningún fichero de tema (.TVK)' ;;
    *:word) f='"%s" is no language word (ca, cat, català; es, cas, castellano) nor a theme file (.TVK)' ;;
    ca:two-themes) f='un sol fitxer de tema cada vegada: %s i %s' ;;
    es:two-themes) f='un solo fichero de tema cada vez: %s y %s' ;;
    *:two-themes) f='one theme file at a time: %s and %s' ;;
    ca:import-word) f='--import-system pren una paraula de llengua (ca, cat, català; es, cas, castellano), no "%s"' ;;
    es:import-word) f='--import-system toma una palabra de idioma (ca, cat, català; es, cas, castellano), no "%s"' ;;
    *:import-word) f='--import-system takes a language word (ca, cat, català; es, cas, castellano), not "%s"' ;;
    ca:parent-theme) f='%s es queda on és, però el joc no el veu: moveu-lo a %s/ca si és català o a %s/es si és castellà' ;;
    es:parent-theme) f='%s se queda donde está, pero el juego no lo ve: muévalo a %s/es si es castellano o a %s/ca si es catalán' ;;
    *:parent-theme) f='%s stays where it is, but the game does not see it: move it to %s/ca if it is Catalan or to %s/es if Castilian' ;;
    ca:in-the-way) f='%s es queda on és: a %s/ca o a %s/es hi ha un tema amb aquest nom' ;;
    es:in-the-way) f='%s se queda donde está: en %s/ca o en %s/es hay un tema con ese nombre' ;;
    *:in-the-way) f='%s stays where it is: a theme of that name is in the way in %s/ca or %s/es' ;;
    ca:own-in-the-way) f='%s fa nosa al quadre d'\''honor compartit; es juga a %s' ;;
    es:own-in-the-way) f='%s estorba al cuadro de honor compartido; se juega en %s' ;;
    *:own-in-the-way) f='%s is in the way of the shared table; playing on %s' ;;
    ca:shared-gone) f='el quadre d'\''honor compartit %s ja no hi és o el vostre compte ja no hi pot escriure: torneu a jugar al vostre, %s' ;;
    es:shared-gone) f='el cuadro de honor compartido %s ya no está o su cuenta ya no puede escribir en él: vuelve a jugar en el suyo, %s' ;;
    *:shared-gone) f='the shared hall of fame %s is gone or no longer yours to write: you play on your own table again, %s' ;;
    ca:conf-moved) f='la configuració és ara a %s (abans %s)' ;;
    es:conf-moved) f='la configuración está ahora en %s (antes %s)' ;;
    *:conf-moved) f='the settings are now in %s (formerly %s)' ;;
    ca:no-tool) f='quilm-theme no està instal·lat' ;;
    es:no-tool) f='quilm-theme no está instalado' ;;
    *:no-tool) f='quilm-theme is not installed' ;;
    ca:full) f='%s ja té 100 temes, tants com en mostra el joc; %s queda fora' ;;
    es:full) f='%s ya tiene 100 temas, tantos como muestra el juego; %s queda fuera' ;;
    *:full) f='%s holds 100 themes, as many as the game lists; %s is left out' ;;
    ca:imported) f='temes fets a %s: %s (de %s fitxers de vocabulari del sistema)' ;;
    es:imported) f='temas hechos en %s: %s (de %s ficheros de vocabulario del sistema)' ;;
    *:imported) f='themes made in %s: %s (of %s vocabulary files of the system)' ;;
    ca:no-file) f='%s: no existeix aquest fitxer' ;;
    es:no-file) f='%s: no existe ese fichero' ;;
    *:no-file) f='%s: no such file' ;;
    ca:bad-theme) f='%s no és cap tema que el joc pugui jugar (quilm-theme check en diu el perquè a dalt)' ;;
    es:bad-theme) f='%s no es ningún tema que el juego pueda jugar (quilm-theme check dice por qué arriba)' ;;
    *:bad-theme) f='%s is no theme the game can play (quilm-theme check says why above)' ;;
    ca:theme-copied) f='%s s'\''ha copiat a %s' ;;
    es:theme-copied) f='%s se ha copiado en %s' ;;
    *:theme-copied) f='%s is copied to %s' ;;
    ca:folder-full) f='%s ja té 100 temes: el joc no en mostrarà alguns' ;;
    es:folder-full) f='%s ya tiene 100 temas: el juego no mostrará algunos' ;;
    *:folder-full) f='%s holds 100 themes: the game will not list some of them' ;;
    *) f=$key ;;
  esac
  # shellcheck disable=SC2059
  printf "quilm: $f\n" "$@" >&2
}

# The help, for a player whose folders are under $1 and whose settings are $2.
usage() {
  where=$1
  settings=$2
  case $says in
    ca)
      cat <<EOF
Ús: quilm [OPCIÓ...] [LLENGUA] [TEMA.TVK]
    quilm --import-system [LLENGUA]
    quilm --here [ARGUMENT...]
Juga a LLETRES (en català) o a LETRAS (en castellà) a la vostra carpeta d'aquella llengua,
feta la primera vegada:
  $where/ca   els temes catalans (*.TVK): els del joc i els vostres
  $where/es   els temes castellans
Totes dues juguen en un sol quadre d'honor, $where/LETRAS (o en el compartit de
l'ordinador, si el vostre compte és del grup quilm), amb la configuració de
$settings.

LLENGUA: ca, cat o català (en majúscules o minúscules) per al català; es, cas o castellano per al
castellà. Sense cap d'aquestes paraules, la del locale (la primera, ca o es, de LANGUAGE, LC_ALL,
LC_MESSAGES i LANG), i el castellà si no és cap de les dues.
TEMA.TVK: un fitxer de tema (el que obre el gestor de fitxers): quilm-theme check el revisa, es
copia a la vostra carpeta de la seva llengua (la LLENGUA donada, la de la carpeta on ja és, o si
no la del locale) i el joc comença amb aquest tema.

Comoditats, cadascuna desactivada si no l'activeu aquí o a quilm.conf (keyboard = yes...):
  --keyboard        escriviu les lletres en lloc de fer clic a les tecles
  --show-tried      les tecles ja provades es queden premudes
  --mute            sense so (Alt+S l'apaga i l'encén mentre es juga)
  --speak           joc parlat, amb el teclat: el joc diu el que mostra la pantalla
  --accents         el nom del quadre d'honor admet lletres accentuades (à é ç ï ·...)
Altres:
  --other-language  l'altra llengua que la del locale (l'acció del menú de l'escriptori)
  --import-system   fa temes a les vostres carpetes dels fitxers de vocabulari (KVTML) del
                    sistema, i acaba; amb una LLENGUA, només els d'aquella llengua
  --here            el joc mateix a la carpeta actual, amb els temes i el LETRAS d'allà
                    (quilm --here --help: les seves opcions); també una repetició (QUILM_SCRIPT)
  --help, -h        aquesta ajuda
  --version         la versió
Vegeu man quilm.
EOF
      ;;
    es)
      cat <<EOF
Uso: quilm [OPCIÓN...] [IDIOMA] [TEMA.TVK]
     quilm --import-system [IDIOMA]
     quilm --here [ARGUMENTO...]
Juega a LETRAS (en castellano) o a LLETRES (en catalán) en su carpeta de ese idioma, hecha la
primera vez:
  $where/es   los temas castellanos (*.TVK): los del juego y los suyos
  $where/ca   los temas catalanes
Ambas juegan en un solo cuadro de honor, $where/LETRAS (o en el compartido del
ordenador, si su cuenta es del grupo quilm), con la configuración de
$settings.

IDIOMA: es, cas o castellano (en mayúsculas o minúsculas) para el castellano; ca, cat o català
para el catalán. Sin ninguna de esas palabras, el del locale (el primero, ca o es, de LANGUAGE,
LC_ALL, LC_MESSAGES y LANG), y el castellano si no es ninguno de los dos.
TEMA.TVK: un fichero de tema (el que abre el gestor de archivos): quilm-theme check lo revisa, se
copia en su carpeta de su idioma (el IDIOMA dado, el de la carpeta donde ya está o, si no, el del
locale) y el juego empieza con ese tema.

Comodidades, cada una desactivada si no la activa aquí o en quilm.conf (keyboard = yes...):
  --keyboard        escriba las letras en lugar de pulsar las teclas
  --show-tried      las teclas ya probadas se quedan pulsadas
  --mute            sin sonido (Alt+S lo apaga y lo enciende mientras se juega)
  --speak           juego hablado, con el teclado: el juego dice lo que muestra la pantalla
  --accents         el nombre del cuadro de honor admite letras acentuadas (á é ç ü...)
Otras:
  --other-language  el otro idioma que el del locale (la acción del menú del escritorio)
  --import-system   hace temas en sus carpetas de los ficheros de vocabulario (KVTML) del
                    sistema, y termina; con un IDIOMA, solo los de ese idioma
  --here            el juego mismo en la carpeta actual, con los temas y el LETRAS de allí
                    (quilm --here --help: sus opciones); también una repetición (QUILM_SCRIPT)
  --help, -h        esta ayuda
  --version         la versión
Vea man quilm.
EOF
      ;;
    *)
      cat <<EOF
Usage: quilm [OPTION...] [LANGUAGE] [THEME.TVK]
       quilm --import-system [LANGUAGE]
       quilm --here [ARGUMENT...]
Plays LLETRES (in Catalan) or LETRAS (in Castilian) in your own folder for that language, made
on the first run:
  $where/ca   the Catalan themes (*.TVK), the shipped ones and yours
  $where/es   the Castilian themes
Both play on one hall of fame, $where/LETRAS (or on the computer's
shared one when your account is in the group quilm), with the settings of
$settings.

LANGUAGE: ca, cat or català (in any case) for Catalan; es, cas or castellano for Castilian.
With none of these words, the locale's (the first, ca or es, of LANGUAGE, LC_ALL, LC_MESSAGES
and LANG), and Castilian if it is neither.
THEME.TVK: a theme file (what a file manager opens): quilm-theme check checks it, it is copied
to your folder of its language (the LANGUAGE given, that of the folder it is in, or else the
locale's) and the game starts on it.

Comforts, each off unless turned on here or in quilm.conf (keyboard = yes...):
  --keyboard        type the letters instead of clicking their keys
  --show-tried      keys already tried stay pressed
  --mute            no sound (Alt+S turns it off and on while playing)
  --speak           spoken play, with keyboard play: the game says what the screen shows
  --accents         the hall of fame's name takes accented letters (à é ç ï ·...)
Others:
  --other-language  the language other than the locale's (the desktop menu's action)
  --import-system   makes themes in your folders of the system's vocabulary files (KVTML),
                    then exits; with a LANGUAGE, of that language only
  --here            runs the game itself in the current folder, with the themes and the LETRAS
                    there (quilm --here --help: its own options); so does a replay (QUILM_SCRIPT)
  --help, -h        this help
  --version         the version
See man quilm.
EOF
      ;;
  esac
}
