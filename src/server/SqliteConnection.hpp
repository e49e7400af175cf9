#pragma once

#include <sqlite3.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "server/SqliteQuery.hpp"
#include "server/SqliteStatement.hpp"
#include "server/StorageSql.hpp"

namespace server {

// One open SQLite database file, closed when it goes. Opened in WAL mode with
// synchronous=FULL, so a committed transaction survives a crash or a power
// cut, and with foreign keys on. Throws std::runtime_error when it cannot open.
// Not thread-safe: one user at a time.
class SqliteConnection {
 public:
  explicit SqliteConnection(const std::filesystem::path& file);
  ~SqliteConnection();
  SqliteConnection(const SqliteConnection&) = delete;
  SqliteConnection& operator=(const SqliteConnection&) = delete;

  sqlite3* get() const { return db_; }
  // Runs SQL without parameters (schema, pragmas, transaction control).
  void exec(std::string_view sql);
  // The storage statement, prepared on its first use on this connection and
  // kept until the connection goes.
  SqliteQuery query(StorageSql::Id id);
  // Throws for a failed call that answered rc: StorageUnavailable when the
  // disk is full, read-only or failing (or the file is busy past the
  // timeout), std::runtime_error otherwise.
  [[noreturn]] static void fail(sqlite3* db, int rc, const std::string& what);

 private:
  sqlite3* db_ = nullptr;
  // Finalised (in the destructor) before the database closes.
  std::array<std::unique_ptr<SqliteStatement>, StorageSql::kCount> prepared_;
};

}  // namespace server
