# Writes the launcher (the command quilm) from quilm-play.in beside this file. Each path goes into
# the script as one shell word in single quotes, whatever characters it holds, so that no path is
# ever run as shell code. Used by the build (include) and by the launcher's tests (cmake -P):
#   QUILM_LAUNCHER_OUT      the launcher to write
#   QUILM_LAUNCHER_THEMES   the shipped themes (a folder of ca/ and es/): absolute, or relative to
#                           the launcher's folder
#   QUILM_LAUNCHER_PROGRAM  the program itself: absolute, or relative to the launcher's folder;
#                           quilm beside the launcher when unset
#   QUILM_LAUNCHER_TOOL     quilm-theme: absolute, or relative to the launcher's folder;
#                           quilm-theme beside the launcher when unset
#   QUILM_LAUNCHER_SHARED   the shared hall of fame's folder, absolute; empty or unset for none
# The launcher's messages (quilm-play-messages.sh) are written into it at the line that names
# them.
function(quilm_sh_quote out value)
  string(REPLACE "'" "'\\''" value "${value}")
  set(${out} "'${value}'" PARENT_SCOPE)
endfunction()
if(NOT DEFINED QUILM_LAUNCHER_PROGRAM OR QUILM_LAUNCHER_PROGRAM STREQUAL "")
  set(QUILM_LAUNCHER_PROGRAM quilm)
endif()
if(NOT DEFINED QUILM_LAUNCHER_TOOL OR QUILM_LAUNCHER_TOOL STREQUAL "")
  set(QUILM_LAUNCHER_TOOL quilm-theme)
endif()
quilm_sh_quote(QUILM_TOOL_SH "${QUILM_LAUNCHER_TOOL}")
file(READ "${CMAKE_CURRENT_LIST_DIR}/quilm-play-messages.sh" QUILM_LAUNCHER_MESSAGES)
quilm_sh_quote(QUILM_THEMES_SH "${QUILM_LAUNCHER_THEMES}")
quilm_sh_quote(QUILM_PROGRAM_SH "${QUILM_LAUNCHER_PROGRAM}")
quilm_sh_quote(QUILM_SHARED_SH "${QUILM_LAUNCHER_SHARED}")
configure_file("${CMAKE_CURRENT_LIST_DIR}/quilm-play.in" "${QUILM_LAUNCHER_OUT}" @ONLY
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
