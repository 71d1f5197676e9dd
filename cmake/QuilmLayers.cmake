# The program's layers, defined once for the native, browser and fuzz builds: the sources of each,
# the font tables made at build time, and the include views that keep each layer to the headers it
# may use (game code sees its own folders and the machine's public headers; the machine sees
# only itself), so that a header included across the seam does not compile.

set(QUILM_SRC ${CMAKE_SOURCE_DIR}/src)
set(QUILM_GAME_FOLDERS game toolkit palette halloffame sound)
# What the game may include of the machine.
set(QUILM_PUBLIC_HEADERS graphics.h dos.h cp850.h files.h speech.h)

# The machine: the DOS services (platform/dos) on the core (platform/core), and three hosts
# (platform/hosts/*), each of which sees the machine and itself only.
file(GLOB QUILM_MACHINE_SOURCES CONFIGURE_DEPENDS ${QUILM_SRC}/platform/dos/*.cpp ${QUILM_SRC}/platform/dos/graphics/*.cpp
     ${QUILM_SRC}/platform/core/*.cpp)
set(QUILM_HOSTS headless sdl page)
foreach(host ${QUILM_HOSTS})
  file(GLOB QUILM_HOST_${host}_SOURCES CONFIGURE_DEPENDS ${QUILM_SRC}/platform/hosts/${host}/*.cpp)
endforeach()
set(QUILM_HEADLESS_SOURCES ${QUILM_HOST_headless_SOURCES})
set(QUILM_SDL_SOURCES ${QUILM_HOST_sdl_SOURCES})
set(QUILM_BROWSER_SOURCES ${QUILM_HOST_page_SOURCES})
foreach(folder ${QUILM_GAME_FOLDERS})
  file(GLOB QUILM_${folder}_SOURCES CONFIGURE_DEPENDS ${QUILM_SRC}/${folder}/*.cpp)
endforeach()
# quilm-theme: its rules (checker and importer) and the Expat reader; the page takes the import
# rules alone, with its own entry.
set(QUILM_THEMETOOL_SOURCES ${QUILM_SRC}/themetool/missatges.cpp ${QUILM_SRC}/themetool/importa.cpp
    ${QUILM_SRC}/themetool/kvtml.cpp ${QUILM_SRC}/themetool/revisa.cpp ${QUILM_SRC}/themetool/fitxers.cpp)
set(QUILM_THEMETOOL_WEB_SOURCES ${QUILM_SRC}/themetool/importa.cpp ${QUILM_SRC}/themetool/missatges.cpp
    ${QUILM_SRC}/themetool/web.cpp)

# --- Include views ---------------------------------------------------------------------------
set(QUILM_VIEW ${CMAKE_BINARY_DIR}/view)
function(quilm_link target link)
  file(REMOVE ${link})
  file(CREATE_LINK ${target} ${link} SYMBOLIC)
endfunction()
# A build made before the machine had its folders has a link where a folder now goes.
if(IS_SYMLINK ${QUILM_VIEW}/machine/platform)
  file(REMOVE ${QUILM_VIEW}/machine/platform)
endif()
file(MAKE_DIRECTORY ${QUILM_VIEW}/game/platform/dos ${QUILM_VIEW}/machine/platform)
foreach(folder ${QUILM_GAME_FOLDERS})
  quilm_link(${QUILM_SRC}/${folder} ${QUILM_VIEW}/game/${folder})
endforeach()
foreach(header ${QUILM_PUBLIC_HEADERS})
  quilm_link(${QUILM_SRC}/platform/dos/${header} ${QUILM_VIEW}/game/platform/dos/${header})
endforeach()
quilm_link(${QUILM_SRC}/platform/dos ${QUILM_VIEW}/machine/platform/dos)
quilm_link(${QUILM_SRC}/platform/core ${QUILM_VIEW}/machine/platform/core)
# Each host: the machine's two folders and its own (QUILM_VIEW/host_NAME).
foreach(host ${QUILM_HOSTS})
  file(MAKE_DIRECTORY ${QUILM_VIEW}/host_${host}/platform/hosts)
  quilm_link(${QUILM_SRC}/platform/dos ${QUILM_VIEW}/host_${host}/platform/dos)
  quilm_link(${QUILM_SRC}/platform/core ${QUILM_VIEW}/host_${host}/platform/core)
  quilm_link(${QUILM_SRC}/platform/hosts/${host} ${QUILM_VIEW}/host_${host}/platform/hosts/${host})
endforeach()
# The theme tool: its own folder beside the game's view.
file(MAKE_DIRECTORY ${QUILM_VIEW}/tool)
quilm_link(${QUILM_SRC}/themetool ${QUILM_VIEW}/tool/themetool)

# --- Fonts, converted at build time from Debian's font data ------------------------------------
set(QUILM_VGA8_FONT "/usr/share/consolefonts/Lat15-VGA8.psf.gz" CACHE FILEPATH "8x8 console font")
set(QUILM_HERSHEY_FONT "/usr/share/hershey-fonts/futural.jhf" CACHE FILEPATH "Hershey simplex sans-serif")
set(QUILM_FONT_DATA ${CMAKE_BINARY_DIR}/generated/font_data.cpp)
# `mkfonts` names the converter to run (a target, or a program built for the build machine).
function(quilm_font_data mkfonts)
  add_custom_command(
    OUTPUT ${QUILM_FONT_DATA}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
    COMMAND ${mkfonts} ${QUILM_VGA8_FONT} ${QUILM_HERSHEY_FONT} ${QUILM_FONT_DATA}
    DEPENDS ${mkfonts} ${QUILM_VGA8_FONT} ${QUILM_HERSHEY_FONT}
    COMMENT "Converting the console and Hershey fonts")
  # A target of its own, so that the layers of any folder (the fuzz build's) can wait for it.
  add_custom_target(quilm_font_data DEPENDS ${QUILM_FONT_DATA})
endfunction()

# --- The layers ------------------------------------------------------------------------------
# quilm_layers(PREFIX [GAME_OPTIONS opts...] [MACHINE_OPTIONS opts...])
# Makes ${PREFIX}_machine (the core, the DOS services, the drawing, the fonts; static),
# ${PREFIX}_<folder> for each game folder (object libraries) and all the game's
# objects as ${PREFIX}_gamecode, a static library on the machine.
function(quilm_layers prefix)
  cmake_parse_arguments(arg "" "" "GAME_OPTIONS;MACHINE_OPTIONS" ${ARGN})
  add_library(${prefix}_machine STATIC ${QUILM_MACHINE_SOURCES} ${QUILM_FONT_DATA})
  add_dependencies(${prefix}_machine quilm_font_data)
  target_include_directories(${prefix}_machine PUBLIC ${QUILM_VIEW}/machine)
  target_compile_definitions(${prefix}_machine PUBLIC QUILM_VERSION="${PROJECT_VERSION}")
  target_compile_options(${prefix}_machine PRIVATE ${arg_MACHINE_OPTIONS})
  set(objects)
  foreach(folder ${QUILM_GAME_FOLDERS})
    add_library(${prefix}_${folder} OBJECT ${QUILM_${folder}_SOURCES})
    target_include_directories(${prefix}_${folder} PRIVATE ${QUILM_VIEW}/game)
    target_compile_definitions(${prefix}_${folder} PRIVATE QUILM_VERSION="${PROJECT_VERSION}")
    target_compile_options(${prefix}_${folder} PRIVATE ${arg_GAME_OPTIONS})
    list(APPEND objects $<TARGET_OBJECTS:${prefix}_${folder}>)
  endforeach()
  add_library(${prefix}_gamecode STATIC ${objects})
  target_link_libraries(${prefix}_gamecode PUBLIC ${prefix}_machine)
endfunction()
