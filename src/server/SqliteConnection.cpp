/*
 * Opens one database file with the settings its transactions rely on, then lends out cached
 * statements by id. A statement is prepared at its first loan and reused by later ones. Failed
 * steps and commands end in fail, which sorts them into two exception types.
 */
#include "server/SqliteConnection.hpp"

#include <stdexcept>
#include <string>

#include "server/Storage.hpp"

namespace server {

SqliteConnection::SqliteConnection(const std::filesystem::path& file) {
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(file.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
    const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
    // A failed open can still leave a handle, and the destructor does not run when the constructor
    // throws.
    sqlite3_close(db_);
    throw std::runtime_error("sqlite open " + file.string() + ": " + message);
  }
  // Writers are serialised in the process; the timeout only covers a reader
  // meeting a checkpoint.
  sqlite3_busy_timeout(db_, 5000);
  exec("PRAGMA journal_mode=WAL");
  exec("PRAGMA synchronous=FULL");
  exec("PRAGMA foreign_keys=ON");
}

SqliteConnection::~SqliteConnection() {
  // sqlite3_close refuses to close a database that still has unfinalised statements.
  for (auto& statement : prepared_) statement.reset();
  sqlite3_close(db_);
}

SqliteQuery SqliteConnection::query(StorageSql::Id id) {
  // One statement per id: borrowing the same id twice at once would make both loans share bindings
  // and position.
  auto& statement = prepared_.at(static_cast<std::size_t>(id));
  if (!statement)
    statement =
        std::make_unique<SqliteStatement>(db_, StorageSql::text(id, StorageSql::Dialect::Sqlite));
  return SqliteQuery(*statement);
}

void SqliteConnection::fail(sqlite3* db, int rc, const std::string& what) {
  const std::string message = what + sqlite3_errmsg(db);
  // The low byte is the primary code: SQLITE_IOERR_WRITE is 778, and 778 & 0xff gives 10,
  // SQLITE_IOERR.
  switch (rc & 0xff) {
    case SQLITE_FULL:
    case SQLITE_READONLY:
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_BUSY:
      throw StorageUnavailable(message);
    default:
      throw std::runtime_error(message);
  }
}

void SqliteConnection::exec(std::string_view sql) {
  const int rc = sqlite3_exec(db_, std::string(sql).c_str(), nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) fail(db_, rc, "sqlite: ");
}

}  // namespace server
