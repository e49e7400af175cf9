#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace server {

// One prepared SQLite statement, finalised when it goes. Parameters are bound
// by position (1-based) and never pasted into the SQL text. Throws
// std::runtime_error with SQLite's message when a step fails.
class SqliteStatement {
 public:
  SqliteStatement(sqlite3* db, std::string_view sql);
  ~SqliteStatement();
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  SqliteStatement& bind(int index, std::int64_t value);
  SqliteStatement& bind(int index, std::string_view text);
  SqliteStatement& bindBlob(int index, std::string_view bytes);
  SqliteStatement& bindNull(int index);

  // True while there is a row to read; false when done.
  bool step();
  // Runs a statement that returns no rows.
  void run();
  // Back to before its first step, with no values bound: a cached statement
  // between uses, so it holds no read snapshot or lock.
  void reset();

  // Columns of the statement's rows.
  int columns() const { return sqlite3_column_count(statement_); }
  std::int64_t integer(int column) const;
  std::optional<std::int64_t> optionalInteger(int column) const;
  std::string text(int column) const;
  std::optional<std::string> optionalText(int column) const;
  std::string blob(int column) const;

 private:
  sqlite3* db_;
  sqlite3_stmt* statement_ = nullptr;
};

}  // namespace server
