# The part of the installation that depends on where it installs to, run by cmake_install.cmake
# (install(CODE) includes it): the shared hall of fame's folder, the launcher bin/quilm (with the
# name quilm-play for older desktop entries), and the desktop entry, which names the launcher by
# its full path unless the prefix is one whose bin is on every PATH. Set by the build, as paths
# of the configured installation (relative ones are under the prefix):
#   QUILM_I_BINDIR, QUILM_I_DATADIR, QUILM_I_LOCALSTATEDIR, QUILM_I_FULL_LOCALSTATEDIR,
#   QUILM_I_PREFIX (the configured prefix), QUILM_I_THEMES_REL, QUILM_I_PROGRAM_REL,
#   QUILM_I_TOOL_REL (the themes, the program and quilm-theme, relative to the launcher's folder), QUILM_I_SCRATCH (a folder of the build),
#   QUILM_I_SOURCE (the source folder), QUILM_SHARED_TABLE (may also be given to the script).
function(quilm_under_prefix out dir)
  if(IS_ABSOLUTE "${dir}")
    set(${out} "${dir}" PARENT_SCOPE)
  else()
    set(${out} "${CMAKE_INSTALL_PREFIX}/${dir}" PARENT_SCOPE)
  endif()
endfunction()

# --- The shared table's folder -------------------------------------------------------------
set(QUILM_LAUNCHER_SHARED "")
if(QUILM_SHARED_TABLE)
  # The localstatedir of the prefix installed to: the configured one for the configured prefix
  # (/usr has /var), the prefix's own otherwise.
  set(var "${QUILM_I_LOCALSTATEDIR}")
  if(NOT IS_ABSOLUTE "${var}")
    if(CMAKE_INSTALL_PREFIX STREQUAL QUILM_I_PREFIX)
      set(var "${QUILM_I_FULL_LOCALSTATEDIR}")
    else()
      set(var "${CMAKE_INSTALL_PREFIX}/${var}")
    endif()
  endif()
  set(QUILM_LAUNCHER_SHARED "${var}/games/quilm")
  set(dir "$ENV{DESTDIR}${QUILM_LAUNCHER_SHARED}")
  # The table's own group, quilm, which the players join: never games, whose members may write
  # every game's files in /var/games. The installation makes no group (an administrator's or a
  # package's step); it gives the folder to quilm when there is one, and says how otherwise.
  message(STATUS "Installing: ${dir} (the shared hall of fame: group quilm, mode 2775)")
  file(MAKE_DIRECTORY "${dir}")
  execute_process(COMMAND chgrp quilm "${dir}" RESULT_VARIABLE failed ERROR_QUIET)
  file(CHMOD "${dir}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_WRITE
       GROUP_EXECUTE WORLD_READ WORLD_EXECUTE SETGID)
  if(failed)
    message(WARNING "${dir} could not be given to the group quilm; as root: "
                    "addgroup --system quilm; chgrp quilm '${QUILM_LAUNCHER_SHARED}'; "
                    "and adduser NAME quilm for each player who shares it")
  endif()
endif()

# --- The launcher --------------------------------------------------------------------------
quilm_under_prefix(bin "${QUILM_I_BINDIR}")
# Written first in a folder of this destination's own, as installs may run side by side.
string(MD5 dest "$ENV{DESTDIR}${bin}")
set(scratch "${QUILM_I_SCRATCH}/${dest}")
set(QUILM_LAUNCHER_OUT "${scratch}/quilm")
set(QUILM_LAUNCHER_THEMES "${QUILM_I_THEMES_REL}")
set(QUILM_LAUNCHER_PROGRAM "${QUILM_I_PROGRAM_REL}")
set(QUILM_LAUNCHER_TOOL "${QUILM_I_TOOL_REL}")
include("${QUILM_I_SOURCE}/data/quilm-play.cmake")
file(INSTALL DESTINATION "${bin}" TYPE PROGRAM FILES "${QUILM_LAUNCHER_OUT}")
message(STATUS "Installing: $ENV{DESTDIR}${bin}/quilm-play (a link to quilm)")
file(REMOVE "$ENV{DESTDIR}${bin}/quilm-play")
file(CREATE_LINK quilm "$ENV{DESTDIR}${bin}/quilm-play" SYMBOLIC)

# --- The desktop entry ---------------------------------------------------------------------
# An Exec value is quoted when it holds a character the desktop's rules reserve, and then, as
# every value, escaped once more as a string.
function(quilm_desktop_exec out path)
  if(path MATCHES "^[A-Za-z0-9_/.+,=@:-]+$")
    set(word "${path}")
  else()
    set(word "${path}")
    foreach(c "\\" "\"" "`" "$")
      string(REPLACE "${c}" "\\${c}" word "${word}")
    endforeach()
    set(word "\"${word}\"")
  endif()
  string(REPLACE "\\" "\\\\" word "${word}")
  string(REPLACE "\n" "\\n" word "${word}")
  string(REPLACE "%" "%%" word "${word}")
  set(${out} "${word}" PARENT_SCOPE)
endfunction()
if(CMAKE_INSTALL_PREFIX MATCHES "^/usr(/local)?/?$")
  set(exec quilm)
else()
  quilm_desktop_exec(exec "${bin}/quilm")
endif()
quilm_under_prefix(applications "${QUILM_I_DATADIR}/applications")
set(entry org.quilm.quilm.desktop)
file(READ "${QUILM_I_SOURCE}/data/${entry}" text)
string(REPLACE "\nExec=quilm " "\nExec=${exec} " text "${text}")
file(WRITE "${scratch}/${entry}" "${text}")
file(INSTALL DESTINATION "${applications}" TYPE FILE FILES "${scratch}/${entry}")
