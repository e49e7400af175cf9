/*
 * Turns the cells of a libpq result, which arrive as text, into C++ values. Row and column count
 * from 0 and must lie within the result.
 */
#include "server/PgResult.hpp"

#include <cstdlib>
#include <stdexcept>

namespace server {

// PQcmdTuples gives an empty string for commands that count no rows, which becomes 0 here.
long PgResult::changed() const {
  const char* n = PQcmdTuples(result_);
  return n && *n ? std::strtol(n, nullptr, 10) : 0;
}

std::string PgResult::text(int row, int column) const {
  return std::string(PQgetvalue(result_, row, column),
                     static_cast<std::size_t>(PQgetlength(result_, row, column)));
}

std::int64_t PgResult::integer(int row, int column) const {
  return std::strtoll(PQgetvalue(result_, row, column), nullptr, 10);
}

// libpq gives an empty string for NULL, which integer() would read as 0, so NULL is tested first.
std::optional<std::int64_t> PgResult::optionalInteger(int row, int column) const {
  if (null(row, column)) return std::nullopt;
  return integer(row, column);
}

std::optional<std::string> PgResult::optionalText(int row, int column) const {
  if (null(row, column)) return std::nullopt;
  return text(row, column);
}

std::string PgResult::bytes(int row, int column) const {
  std::size_t size = 0;
  // libpq allocates the decoded buffer, so it goes back through PQfreemem.
  unsigned char* raw = PQunescapeBytea(
      reinterpret_cast<const unsigned char*>(PQgetvalue(result_, row, column)), &size);
  if (!raw) throw std::runtime_error("bytea: out of memory");
  std::string out(reinterpret_cast<const char*>(raw), size);
  PQfreemem(raw);
  return out;
}

}  // namespace server
