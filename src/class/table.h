// The class's hall of fame: the ten rows of LETRAS, placed by the game's own rule (halloffame/llibre.h).
#pragma once

#include <string>
#include <vector>

namespace quilm_class {

struct Row {
  std::string name;  // code page 850, 24 characters
  int score = 0;
};

// Ten blank rows: 24 spaces and 0.
std::vector<Row> blank_table();
// Places a score with its name by the file's rule; false when it does not enter (the table is then
// as it was).
bool place(std::vector<Row>& table, const std::string& name_cp850, int score);
// The table as the file LETRAS holds it: 270 bytes of code page 850.
std::string letras_bytes(const std::vector<Row>& table);

}  // namespace quilm_class
