#pragma once

#include <libpq-fe.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "server/PgResult.hpp"

namespace server {

// A parameter of a PostgreSQL statement: text, bytes (sent in binary, for
// bytea), or NULL.
struct PgParam {
  std::optional<std::string> value;
  bool binary = false;

  PgParam(std::nullopt_t) {}
  PgParam(std::string text) : value(std::move(text)) {}
  PgParam(const char* text) : value(text) {}
  PgParam(std::int64_t n) : value(std::to_string(n)) {}
  PgParam(int n) : value(std::to_string(n)) {}
  static PgParam bytes(std::string data) {
    PgParam p(std::move(data));
    p.binary = true;
    return p;
  }
};

// One libpq connection, finished when it goes. Statements take their values
// only as parameters ($1, $2, ...). Throws std::runtime_error with the
// server's message when a statement fails or the connection cannot be made.
class PgConnection {
 public:
  // A failed statement, with its SQLSTATE ("23505": a unique key taken).
  class Error : public std::runtime_error {
   public:
    Error(const std::string& message, std::string state)
        : std::runtime_error(message), state_(std::move(state)) {}
    const std::string& state() const { return state_; }

   private:
    std::string state_;
  };

  explicit PgConnection(const std::string& url);
  ~PgConnection();
  PgConnection(const PgConnection&) = delete;
  PgConnection& operator=(const PgConnection&) = delete;

  PgResult exec(std::string_view sql, const std::vector<PgParam>& params = {});
  // Whether the connection still works; if not, tries once to reconnect.
  bool healthy();

 private:
  PGconn* connection_ = nullptr;
};

}  // namespace server
