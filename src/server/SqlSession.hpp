#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "server/StorageSql.hpp"

namespace server {

// The statements of StorageSql run inside one open transaction, through
// whichever back end holds it: what is written once for both (the synced
// profile, ProfileStore) runs through this. Values are read back as text.
class SqlSession {
 public:
  using Value = std::variant<std::nullptr_t, std::int64_t, std::string>;
  struct Result {
    std::vector<std::vector<std::optional<std::string>>> rows;
    std::int64_t changed = 0;  // rows a command changed

    bool empty() const { return rows.empty(); }
    bool null(std::size_t row, std::size_t column) const { return !rows.at(row).at(column); }
    const std::string& text(std::size_t row, std::size_t column) const;
    std::int64_t integer(std::size_t row, std::size_t column) const;
  };

  virtual ~SqlSession() = default;
  // Runs the statement with these parameters ($1, $2, ... in order).
  virtual Result run(StorageSql::Id id, const std::vector<Value>& params) = 0;
};

}  // namespace server
