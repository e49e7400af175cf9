#pragma once

#include <libpq-fe.h>

#include <cstdint>
#include <optional>
#include <string>

namespace server {

// A libpq result, cleared when it goes. Values are read in text format.
class PgResult {
 public:
  explicit PgResult(PGresult* result) : result_(result) {}
  ~PgResult() { PQclear(result_); }
  PgResult(PgResult&& o) noexcept : result_(o.result_) { o.result_ = nullptr; }
  PgResult& operator=(PgResult&&) = delete;
  PgResult(const PgResult&) = delete;
  PgResult& operator=(const PgResult&) = delete;

  int rows() const { return PQntuples(result_); }
  int columns() const { return PQnfields(result_); }
  // Rows a command changed.
  long changed() const;
  bool null(int row, int column) const { return PQgetisnull(result_, row, column) != 0; }
  std::string text(int row, int column) const;
  std::int64_t integer(int row, int column) const;
  std::optional<std::int64_t> optionalInteger(int row, int column) const;
  std::optional<std::string> optionalText(int row, int column) const;
  // A bytea column, decoded from its text form.
  std::string bytes(int row, int column) const;

 private:
  PGresult* result_;
};

}  // namespace server
