// The class's table by the rule of LETRAS: the rows go through the game's own records and placing.
#include "class/table.h"

#include <cstdio>
#include <cstring>

#include "halloffame/llibre.h"

namespace quilm_class {
namespace {

// Converts rows to the fixed records of the game, lets its functions choose and fill the place,
// and converts them back; tables passed in must hold ten rows.
void to_records(const std::vector<Row>& table, arx* out) {
  for (int i = 0; i < 10; ++i) {
    std::string name = table[i].name.substr(0, 24);
    name.resize(24, ' ');
    std::memcpy(out[i].nom, name.data(), 24);
    out[i].nom[24] = 0;
    // Right-aligned in three characters, so 7 is stored as two spaces and "7".
    std::snprintf(out[i].punts, sizeof out[i].punts, "%3d", table[i].score);
  }
}

}  // namespace

std::vector<Row> blank_table() { return std::vector<Row>(10, Row{std::string(24, ' '), 0}); }

bool place(std::vector<Row>& table, const std::string& name_cp850, int score) {
  arx rows[10];
  to_records(table, rows);
  arx r{};
  // Padded to ten rows because to_records() reads ten; only the first is used.
  std::vector<Row> one{{name_cp850, score}};
  one.resize(10, Row{std::string(24, ' '), 0});
  arx tmp[10];
  to_records(one, tmp);
  r = tmp[0];
  const int fila = fila_de_punts(rows, valor_de_punts(r.punts));
  // A negative row means the score does not enter, and the caller's table is still untouched.
  if (fila < 0) return false;
  posar_a_la_fila(rows, fila, r);
  for (int i = 0; i < 10; ++i) table[i] = Row{std::string(rows[i].nom, 24), valor_de_punts(rows[i].punts)};
  return true;
}

std::string letras_bytes(const std::vector<Row>& table) {
  arx rows[10];
  to_records(table, rows);
  std::string s;
  for (const arx& r : rows) s.append(r.nom, 24).append(r.punts, 3);
  return s;
}

}  // namespace quilm_class
