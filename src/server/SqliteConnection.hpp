#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <string_view>

namespace server {

// One open SQLite database file, closed when it goes. Opened in WAL mode with
// synchronous=FULL, so a committed transaction survives a crash or a power
// cut, and with foreign keys on. Throws std::runtime_error when it cannot open.
class SqliteConnection {
 public:
  explicit SqliteConnection(const std::filesystem::path& file);
  ~SqliteConnection();
  SqliteConnection(const SqliteConnection&) = delete;
  SqliteConnection& operator=(const SqliteConnection&) = delete;

  sqlite3* get() const { return db_; }
  // Runs SQL without parameters (schema, pragmas, transaction control).
  void exec(std::string_view sql);

 private:
  sqlite3* db_ = nullptr;
};

}  // namespace server
