// The class's storage: one interface, SQLite (the default, a file in the data folder) or
// PostgreSQL (shared by several servers), and the schema's versions that both apply in order.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "class/game.h"
#include "class/table.h"

namespace quilm_class {

// The schema, one step a version: the database records the last step applied and a server
// applies the ones after it at start, under one transaction.
extern const std::vector<std::string> kSchema;

class Store {
 public:
  virtual ~Store() = default;
  // Stores a checked game once (by its id) and places its score in the table, in one transaction.
  // False when a game of that id is already stored: nothing is changed.
  virtual bool add_game(const Game& g) = 0;
  virtual std::vector<Row> table() = 0;
  virtual void reset_table() = 0;
  // Every game stored, in the order received.
  virtual std::vector<Game> games() = 0;
  // Deletes the games of a pupil (by name as sent); gives how many.
  virtual int delete_pupil(const std::string& name) = 0;
};

// SQLite in WAL mode at `path`. Throws std::runtime_error when it cannot be opened.
std::unique_ptr<Store> open_sqlite(const std::string& path);
// PostgreSQL at a postgresql:// address. Throws std::runtime_error when it cannot be reached.
std::unique_ptr<Store> open_postgres(const std::string& url);

}  // namespace quilm_class
