// The checker: what the game will make of a theme file, line by line, by the game's own rules.
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include "themetool/missatges.h"

namespace tema {

// The findings for a theme file's bytes (encoding, description, answers, clues).
std::vector<Troballa> revisar_text(std::string_view bytes);

// The findings for a file on disk: its bytes, and its place in its folder's chooser (the name
// shown, names that collide, more than 100 themes).
std::vector<Troballa> revisar(const std::filesystem::path& fitxer);

// The name the chooser shows for a file name (code page 850), as the game makes it.
std::string nom_selector(const std::string& fitxer);

}  // namespace tema
