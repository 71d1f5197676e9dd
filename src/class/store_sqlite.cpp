// The class's storage in SQLite: one file, WAL, each game and its placing in one immediate
// transaction, so that two requests never place against the same table.
#include <sqlite3.h>

#include <mutex>
#include <stdexcept>

#include "class/store.h"
#include "platform/dos/cp850.h"

namespace quilm_class {

// The schema's steps; PostgreSQL and SQLite take the same statements.
const std::vector<std::string> kSchema = {
    "CREATE TABLE games (id TEXT PRIMARY KEY, name TEXT NOT NULL, lang TEXT NOT NULL, theme TEXT NOT NULL,"
    " answer TEXT NOT NULL, won INTEGER NOT NULL, score INTEGER NOT NULL, seconds INTEGER NOT NULL,"
    " clue INTEGER NOT NULL, tried TEXT NOT NULL, received BIGINT NOT NULL);"
    "CREATE TABLE hall (rank INTEGER PRIMARY KEY, name TEXT NOT NULL, score INTEGER NOT NULL);"
    "INSERT INTO hall VALUES (0,'',0),(1,'',0),(2,'',0),(3,'',0),(4,'',0),(5,'',0),(6,'',0),(7,'',0),"
    "(8,'',0),(9,'',0);",
    "CREATE INDEX games_by_name ON games (name);",
};

namespace {

// Keeps games and the hall of fame in one SQLite file, over a single connection shared by all
// request threads. Each public method takes mutex_ and then uses the private helpers, which take
// no lock themselves and rely on the caller's. SQL with values goes through Stmt, fixed SQL
// through exec(), and both turn an SQLite error into std::runtime_error, which is what makes
// add_game() roll back.
class Sqlite final : public Store {
 public:
  explicit Sqlite(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK)
      throw std::runtime_error("cannot open " + path + ": " + sqlite3_errmsg(db_));
    // When another connection holds the file's lock, a statement waits up to 10 seconds before it
    // fails as busy.
    sqlite3_busy_timeout(db_, 10000);
    // A game answered as stored is on the disc: the device has let it go.
    exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;");
    migrate();
  }
  ~Sqlite() override { sqlite3_close(db_); }

  bool add_game(const Game& g) override {
    std::lock_guard<std::mutex> hold(mutex_);
    // IMMEDIATE takes the write lock now, before the table is read, so no other connection can
    // change it between reading and writing. It stands outside the try block because, if it fails,
    // there is no transaction to roll back.
    exec("BEGIN IMMEDIATE");
    try {
      Stmt ins(db_, "INSERT INTO games VALUES (?,?,?,?,?,?,?,?,?,?,?) ON CONFLICT(id) DO NOTHING");
      ins.text(1, g.id).text(2, g.name).text(3, g.lang).text(4, g.theme).text(5, g.answer);
      ins.integer(6, g.won).integer(7, g.score).integer(8, g.seconds).integer(9, g.clue).text(10, g.tried);
      ins.integer(11, g.received);
      ins.done();
      // Zero changes means the id was already there. This must be asked before another statement
      // writes, since the count is that of the latest one.
      if (sqlite3_changes(db_) == 0) {
        exec("COMMIT");
        return false;
      }
      std::vector<Row> t = read_table();
      if (place(t, table_name(g.name), g.score)) write_table(t);
      exec("COMMIT");
      return true;
    } catch (...) {
      // Undoes the game as well as the placing, so a later post of the same id is not taken for a
      // duplicate.
      exec("ROLLBACK");
      throw;
    }
  }

  std::vector<Row> table() override {
    // Reading needs the lock too: on the shared connection it would otherwise see the uncommitted
    // rows of an add_game() in progress.
    std::lock_guard<std::mutex> hold(mutex_);
    return read_table();
  }

  void reset_table() override {
    std::lock_guard<std::mutex> hold(mutex_);
    exec("UPDATE hall SET name = '', score = 0");
  }

  std::vector<Game> games() override {
    std::lock_guard<std::mutex> hold(mutex_);
    Stmt s(db_,
           "SELECT id,name,lang,theme,answer,won,score,seconds,clue,tried,received FROM games"
           " ORDER BY received, id");
    std::vector<Game> out;
    while (s.row()) {
      Game g;
      g.id = s.col_text(0);
      g.name = s.col_text(1);
      g.lang = s.col_text(2);
      g.theme = s.col_text(3);
      g.answer = s.col_text(4);
      g.won = s.col_int(5) != 0;
      g.score = static_cast<int>(s.col_int(6));
      g.seconds = static_cast<int>(s.col_int(7));
      g.clue = s.col_int(8) != 0;
      g.tried = s.col_text(9);
      g.received = s.col_int(10);
      out.push_back(std::move(g));
    }
    return out;
  }

  int delete_pupil(const std::string& name) override {
    std::lock_guard<std::mutex> hold(mutex_);
    Stmt s(db_, "DELETE FROM games WHERE name = ?");
    s.text(1, name);
    s.done();
    // The mutex is still held, so the count belongs to this DELETE and not to another thread's
    // statement.
    return sqlite3_changes(db_);
  }

 private:
  // One prepared statement; every value is bound, never put in the SQL.
  struct Stmt {
    sqlite3_stmt* st = nullptr;
    Stmt(sqlite3* db, const char* sql) {
      // When preparing fails, SQLite leaves st null, so throwing from here leaves nothing to
      // finalize.
      if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    }
    ~Stmt() { sqlite3_finalize(st); }
    Stmt& text(int i, const std::string& v) {
      // SQLITE_TRANSIENT makes SQLite copy the text, so a temporary may be bound, as write_table()
      // does with the result of to_utf8(). Parameters count from 1, while the result columns below
      // count from 0.
      sqlite3_bind_text(st, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
      return *this;
    }
    Stmt& integer(int i, sqlite3_int64 v) {
      sqlite3_bind_int64(st, i, v);
      return *this;
    }
    bool row() {
      // True means a row is ready to read and false that the statement has finished; any other
      // code, such as busy or a broken constraint, throws.
      const int rc = sqlite3_step(st);
      if (rc == SQLITE_ROW) return true;
      if (rc != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(sqlite3_db_handle(st)));
      return false;
    }
    void done() {
      while (row()) {
      }
    }
    std::string col_text(int i) {
      const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
      // A NULL column becomes an empty string. The length is taken from SQLite, so the text is not
      // cut at a zero byte.
      return p ? std::string(p, sqlite3_column_bytes(st, i)) : std::string();
    }
    sqlite3_int64 col_int(int i) { return sqlite3_column_int64(st, i); }
  };

  // Runs several statements separated by semicolons in one call, which the first schema step
  // needs.
  void exec(const std::string& sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
      // The message is copied before its buffer, which SQLite allocated, is freed.
      std::string e = err ? err : "?";
      sqlite3_free(err);
      throw std::runtime_error(e);
    }
  }

  void migrate() {
    // Two processes starting on the same file take turns here, and the second reads the version
    // the first has recorded.
    exec("BEGIN IMMEDIATE");
    exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
    std::size_t have = 0;
    {
      // The inner block finalizes this statement before the schema changes: it has stopped on its
      // row, not at its end, and would otherwise still be open.
      Stmt v(db_, "SELECT COALESCE(MAX(version), 0) FROM schema_version");
      if (v.row()) have = static_cast<std::size_t>(v.col_int(0));
    }
    for (std::size_t i = have; i < kSchema.size(); ++i) {
      exec(kSchema[i]);
      // Versions count from 1 and the vector from 0, so kSchema[0] is recorded as version 1.
      exec("INSERT INTO schema_version VALUES (" + std::to_string(i + 1) + ")");
    }
    exec("COMMIT");
  }

  std::vector<Row> read_table() {
    Stmt s(db_, "SELECT name, score FROM hall ORDER BY rank");
    std::vector<Row> t;
    while (s.row()) t.push_back(Row{table_name(s.col_text(0)), static_cast<int>(s.col_int(1))});
    t.resize(10, Row{std::string(24, ' '), 0});
    return t;
  }

  // Ten separate updates, to be called inside the caller's transaction so that they take effect
  // together. The vector must hold at least ten rows.
  void write_table(const std::vector<Row>& t) {
    for (int i = 0; i < 10; ++i) {
      Stmt s(db_, "UPDATE hall SET name = ?, score = ? WHERE rank = ?");
      s.text(1, cp850::to_utf8(t[i].name)).integer(2, t[i].score).integer(3, i);
      s.done();
    }
  }

  sqlite3* db_ = nullptr;
  std::mutex mutex_;
};

}  // namespace

std::unique_ptr<Store> open_sqlite(const std::string& path) { return std::make_unique<Sqlite>(path); }

}  // namespace quilm_class
