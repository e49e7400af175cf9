/*
 * Opens one SQLite file, creating it if needed, and turns failures into exceptions. NOMUTEX leaves
 * out SQLite's own locking, so two threads must not use a connection at the same time.
 */
#include "server/SqliteConnection.hpp"

#include <stdexcept>
#include <string>

namespace server {

SqliteConnection::SqliteConnection(const std::filesystem::path& file) {
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(file.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
    const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
    // A failed open can still leave a handle to close, and the destructor doesn't run when the
    // constructor throws.
    sqlite3_close(db_);
    throw std::runtime_error("sqlite open " + file.string() + ": " + message);
  }
  // Writers are serialised in the process; the timeout only covers a reader
  // meeting a checkpoint.
  sqlite3_busy_timeout(db_, 5000);
  exec("PRAGMA journal_mode=WAL");
  exec("PRAGMA synchronous=FULL");
  // SQLite keeps this setting per connection.
  exec("PRAGMA foreign_keys=ON");
}

SqliteConnection::~SqliteConnection() { sqlite3_close(db_); }

void SqliteConnection::exec(std::string_view sql) {
  char* error = nullptr;
  if (sqlite3_exec(db_, std::string(sql).c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    const std::string message = error ? error : sqlite3_errmsg(db_);
    sqlite3_free(error);
    throw std::runtime_error("sqlite: " + message);
  }
}

}  // namespace server
