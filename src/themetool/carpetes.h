// Where an import lands: the player's folder of the vocabulary's language, as the command quilm
// lays them out ($XDG_DATA_HOME/quilm/ca for LLETRES, .../es for LETRAS), and the language of the
// user's locale.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tema {

// "ca" or "es" for a locale code whose language is Catalan or Castilian ("ca", "ca_ES.UTF-8",
// "es-ES", "ca@valencia", "CA"), "" for any other.
std::string llengua_del_joc(std::string_view locale);

// The game's language of the user's locale: the first of Catalan or Castilian in LANGUAGE's list
// (unless the locale is C or POSIX, where LANGUAGE is not heeded), then in the first of LC_ALL,
// LC_MESSAGES and LANG that is set; Castilian when none is either, as the game chooses.
std::string llengua_de_l_entorn();

// The folder above the players' folders: $XDG_DATA_HOME/quilm when XDG_DATA_HOME is a full path,
// else $HOME/.local/share/quilm when HOME is; empty when neither is.
std::filesystem::path carpeta_de_dades();

}  // namespace tema
