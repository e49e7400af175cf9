#pragma once

#include "server/SqliteStatement.hpp"

namespace server {

// A connection's cached statement lent for one use; reset when this goes, so
// an unfinished read keeps no snapshot open (which would hold back the WAL's
// checkpoint) and the next use starts clean.
class SqliteQuery {
 public:
  explicit SqliteQuery(SqliteStatement& statement) : statement_(&statement) {}
  ~SqliteQuery() {
    if (statement_) statement_->reset();
  }
  SqliteQuery(SqliteQuery&& o) noexcept : statement_(o.statement_) { o.statement_ = nullptr; }
  SqliteQuery(const SqliteQuery&) = delete;
  SqliteQuery& operator=(const SqliteQuery&) = delete;
  SqliteQuery& operator=(SqliteQuery&&) = delete;

  SqliteStatement* operator->() const { return statement_; }
  SqliteStatement& operator*() const { return *statement_; }

 private:
  SqliteStatement* statement_;
};

}  // namespace server
