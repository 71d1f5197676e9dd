// The class's storage in PostgreSQL, shared by several servers: each game and its placing in one
// transaction that holds the table's rows, so that servers place one game at a time.
#include <mutex>
#include <pqxx/pqxx>
#include <stdexcept>
#include <type_traits>

#include "class/store.h"
#include "platform/dos/cp850.h"

namespace quilm_class {
namespace {

// Keeps games and the hall of fame in PostgreSQL through a single connection guarded by a mutex.
// The constructor brings the schema up to date; after that each public method passes a lambda to
// run(), which opens a transaction, calls it, commits and gives back its result. Threads of this
// server take turns on the mutex, while separate servers are kept apart by the database's own
// locks.
class Postgres final : public Store {
 public:
  explicit Postgres(std::string url) : url_(std::move(url)) {
    std::lock_guard<std::mutex> hold(mutex_);
    pqxx::work w(conn());
    // Servers starting at once apply the schema one after another.
    w.exec("SELECT pg_advisory_xact_lock(31031)");
    w.exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
    // A new database gives 0 and runs both steps, recording versions 1 and 2; one at version 1
    // runs only kSchema[1]. PostgreSQL rolls back schema changes too, so a failing step leaves
    // none of them behind.
    const auto have = w.exec("SELECT COALESCE(MAX(version), 0) FROM schema_version")[0][0].as<std::size_t>();
    for (std::size_t i = have; i < kSchema.size(); ++i) {
      w.exec(kSchema[i]);
      w.exec_params("INSERT INTO schema_version VALUES ($1)", static_cast<int>(i + 1));
    }
    // The commit also releases the advisory lock, and a waiting server then finds the new version
    // and skips the steps.
    w.commit();
  }

  bool add_game(const Game& g) override {
    return run([&](pqxx::work& w) {
      const auto ins = w.exec_params(
          "INSERT INTO games VALUES ($1,$2,$3,$4,$5,$6,$7,$8,$9,$10,$11) ON CONFLICT (id) DO NOTHING", g.id,
          g.name, g.lang, g.theme, g.answer, g.won ? 1 : 0, g.score, g.seconds, g.clue ? 1 : 0, g.tried,
          g.received);
      // A game already stored ends here, before the hall's rows are locked, so a repeated post
      // does not hold up other servers.
      if (ins.affected_rows() == 0) return false;
      // FOR UPDATE holds the ten rows until the commit. Without it two servers could read the same
      // table and the later write would lose the earlier placing.
      std::vector<Row> t = read_table(w, true);
      // One new row moves the ones below it, so all ten are written back, their names turned from
      // code page 850 to UTF-8.
      if (place(t, table_name(g.name), g.score))
        for (int i = 0; i < 10; ++i)
          w.exec_params("UPDATE hall SET name = $1, score = $2 WHERE rank = $3", cp850::to_utf8(t[i].name),
                        t[i].score, i);
      return true;
    });
  }

  std::vector<Row> table() override {
    return run([&](pqxx::work& w) { return read_table(w, false); });
  }

  void reset_table() override {
    run([&](pqxx::work& w) {
      // The rows are blanked, not deleted, because add_game() updates rows by rank and inserts
      // none.
      w.exec("UPDATE hall SET name = '', score = 0");
      // run() keeps the result in a variable, so the lambda has to return something.
      return true;
    });
  }

  std::vector<Game> games() override {
    return run([&](pqxx::work& w) {
      std::vector<Game> out;
      for (const auto& r :
           w.exec("SELECT id,name,lang,theme,answer,won,score,seconds,clue,tried,received FROM games"
                  " ORDER BY received, id")) {
        Game g;
        g.id = r[0].as<std::string>();
        g.name = r[1].as<std::string>();
        g.lang = r[2].as<std::string>();
        g.theme = r[3].as<std::string>();
        g.answer = r[4].as<std::string>();
        g.won = r[5].as<int>() != 0;
        g.score = r[6].as<int>();
        g.seconds = r[7].as<int>();
        g.clue = r[8].as<int>() != 0;
        g.tried = r[9].as<std::string>();
        g.received = r[10].as<std::int64_t>();
        out.push_back(std::move(g));
      }
      return out;
    });
  }

  int delete_pupil(const std::string& name) override {
    return run([&](pqxx::work& w) {
      // The hall of fame is left alone: a placed score stays there after its games are deleted.
      return static_cast<int>(w.exec_params("DELETE FROM games WHERE name = $1", name).affected_rows());
    });
  }

 private:
  pqxx::connection& conn() {
    if (!conn_ || !conn_->is_open()) conn_ = std::make_unique<pqxx::connection>(url_);
    return *conn_;
  }

  // One transaction on this server's connection, made again if the database went away meanwhile.
  template <typename F>
  std::invoke_result_t<F, pqxx::work&> run(F&& f) {
    std::lock_guard<std::mutex> hold(mutex_);
    try {
      pqxx::work w(conn());
      auto result = f(w);
      w.commit();
      return result;
    } catch (const pqxx::broken_connection&) {
      // The transaction has already been destroyed on leaving the try block, as it must be before
      // its connection. The failed call is not repeated; the next one finds no connection and
      // opens a new one.
      conn_.reset();
      throw std::runtime_error("the database went away");
    }
  }

  static std::vector<Row> read_table(pqxx::work& w, bool for_update) {
    std::vector<Row> t;
    for (const auto& r : w.exec(for_update ? "SELECT name, score FROM hall ORDER BY rank FOR UPDATE"
                                           : "SELECT name, score FROM hall ORDER BY rank"))
      t.push_back(Row{table_name(r[0].as<std::string>()), r[1].as<int>()});
    // Callers index rows 0 to 9, so missing rows are filled with blanks.
    t.resize(10, Row{std::string(24, ' '), 0});
    return t;
  }

  std::string url_;
  std::unique_ptr<pqxx::connection> conn_;
  std::mutex mutex_;
};

}  // namespace

std::unique_ptr<Store> open_postgres(const std::string& url) {
  try {
    return std::make_unique<Postgres>(url);
  } catch (const pqxx::failure& e) {
    // Callers get std::runtime_error, as from open_sqlite(), and need not know pqxx.
    throw std::runtime_error(e.what());
  }
}

}  // namespace quilm_class
