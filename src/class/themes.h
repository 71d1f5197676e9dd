// The class's themes: the files of DIR/themes/ca and DIR/themes/es (a teacher may copy them in),
// read by the game's rules, and the teacher's uploads made themes by quilm-theme's import.
#pragma once

#include <string>
#include <vector>

#include "class/game.h"

namespace quilm_class {

inline constexpr std::size_t kUploadMax = 16u << 20;  // bytes of an upload: the game's own bound

struct ThemeFile {
  std::string lang, file;  // file: the name in its folder (UTF-8 as the system has it)
  std::string title;       // the description line, UTF-8
  int answers = 0;
};

// The themes of both languages, in name order (each folder's files the chooser takes).
std::vector<ThemeFile> list_themes(const std::string& dir);
// The answers of each theme as the game reads them, for the checks of posted games.
std::vector<ThemeAnswers> theme_answers(const std::string& dir);
// What changes when a theme of the folders changes: their names, sizes and times.
std::string themes_signature(const std::string& dir);
// The bytes of one theme; false when `file` is no theme of that language's folder.
bool read_theme(const std::string& dir, const std::string& lang, const std::string& file, std::string& bytes);

struct Upload {
  bool ok = false;
  std::string file;    // the theme's file name when stored
  std::string report;  // the import's report, one finding a line, in `lang`'s language
};
// An uploaded .TVK, .kvtml or .txt made a theme by the import's rules and stored under a name
// no other theme of the folder shows in the chooser.
Upload add_theme(const std::string& dir, const std::string& lang, const std::string& upload_name,
                 const std::string& bytes);
// Removes a theme; false when there is no such theme.
bool remove_theme(const std::string& dir, const std::string& lang, const std::string& file);

}  // namespace quilm_class
