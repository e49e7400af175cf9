/*
 * Reads a result's text cells as plain strings or integers, and throws on NULL, a bad index or
 * text that is not a whole number.
 */
#include "server/SqlSession.hpp"

#include <charconv>
#include <stdexcept>

namespace server {

const std::string& SqlSession::Result::text(std::size_t row, std::size_t column) const {
  const auto& v = rows.at(row).at(column);
  if (!v) throw std::runtime_error("storage: NULL where a value was expected");
  return *v;
}

std::int64_t SqlSession::Result::integer(std::size_t row, std::size_t column) const {
  const std::string& t = text(row, column);
  std::int64_t n = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
  // from_chars stops at the first non-digit, so "12x" would read as 12 without the check on end.
  if (ec != std::errc() || end != t.data() + t.size())
    throw std::runtime_error("storage: not an integer: " + t);
  return n;
}

}  // namespace server
