/*
 * Wraps a prepared statement from binding to reading its columns. Values are bound first, step
 * then moves to each row, and the column readers copy out of the current row. After reset the same
 * statement can be bound and stepped again.
 */
#include "server/SqliteStatement.hpp"

#include <stdexcept>

#include "server/SqliteConnection.hpp"

namespace server {

// When preparing fails SQLite leaves statement_ null, so nothing is left to finalise although the
// destructor will not run.
SqliteStatement::SqliteStatement(sqlite3* db, std::string_view sql) : db_(db) {
  if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &statement_, nullptr) !=
      SQLITE_OK)
    throw std::runtime_error(std::string("sqlite prepare: ") + sqlite3_errmsg(db));
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(statement_); }

SqliteStatement& SqliteStatement::bind(int index, std::int64_t value) {
  sqlite3_bind_int64(statement_, index, value);
  return *this;
}

SqliteStatement& SqliteStatement::bind(int index, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's string may go before the
  // statement is stepped.
  sqlite3_bind_text64(statement_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  return *this;
}

SqliteStatement& SqliteStatement::bindBlob(int index, std::string_view bytes) {
  // A zero-length blob still binds as a blob, never as NULL.
  sqlite3_bind_blob64(statement_, index, bytes.empty() ? "" : bytes.data(), bytes.size(),
                      SQLITE_TRANSIENT);
  return *this;
}

SqliteStatement& SqliteStatement::bindNull(int index) {
  sqlite3_bind_null(statement_, index);
  return *this;
}

bool SqliteStatement::step() {
  const int rc = sqlite3_step(statement_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // fail never returns, so no return value is needed here.
  SqliteConnection::fail(db_, rc, "sqlite step: ");
}

void SqliteStatement::run() {
  while (step()) {
  }
}

void SqliteStatement::reset() {
  sqlite3_reset(statement_);
  // sqlite3_reset alone keeps the bound values, and the next use could inherit a parameter it did
  // not set.
  sqlite3_clear_bindings(statement_);
}

std::int64_t SqliteStatement::integer(int column) const {
  return sqlite3_column_int64(statement_, column);
}

std::optional<std::int64_t> SqliteStatement::optionalInteger(int column) const {
  // sqlite3_column_int64 answers 0 for NULL, so the type is what tells a missing value from a
  // stored 0.
  if (sqlite3_column_type(statement_, column) == SQLITE_NULL) return std::nullopt;
  return integer(column);
}

std::string SqliteStatement::text(int column) const {
  // The text is fetched before its byte count, because fetching may convert the value and change
  // its length. NULL comes back as an empty string.
  const auto* p = sqlite3_column_text(statement_, column);
  if (!p) return {};
  return std::string(reinterpret_cast<const char*>(p),
                     static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)));
}

std::optional<std::string> SqliteStatement::optionalText(int column) const {
  if (sqlite3_column_type(statement_, column) == SQLITE_NULL) return std::nullopt;
  return text(column);
}

std::string SqliteStatement::blob(int column) const {
  const void* p = sqlite3_column_blob(statement_, column);
  const int n = sqlite3_column_bytes(statement_, column);
  // SQLite gives a null pointer for a zero-length blob, so an empty blob and NULL both read as "".
  if (!p || n <= 0) return {};
  return std::string(static_cast<const char*>(p), static_cast<std::size_t>(n));
}

}  // namespace server
