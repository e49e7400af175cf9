#pragma once

#include <libpq-fe.h>

#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "server/PgResult.hpp"
#include "server/StorageSql.hpp"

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
// only as parameters ($1, $2, ...). Throws Error with the server's message
// when a statement fails, std::runtime_error when the connection cannot be
// made. Not thread-safe: one user at a time.
class PgConnection {
 public:
  // A failed statement, with its SQLSTATE ("23505": a unique key taken), and
  // whether the connection itself failed (the server went away or restarted):
  // then the statement may not have run, and only a fresh connection helps.
  class Error : public std::runtime_error {
   public:
    Error(const std::string& message, std::string state, bool lost)
        : std::runtime_error(message), state_(std::move(state)), lost_(lost) {}
    const std::string& state() const { return state_; }
    bool lost() const { return lost_; }

   private:
    std::string state_;
    bool lost_;
  };

  explicit PgConnection(const std::string& url);
  ~PgConnection();
  PgConnection(const PgConnection&) = delete;
  PgConnection& operator=(const PgConnection&) = delete;

  // Runs SQL as it is; without parameters it may hold several statements
  // (migrations).
  PgResult exec(std::string_view sql, const std::vector<PgParam>& params = {});
  // Runs a storage statement, prepared on its first use on this connection.
  PgResult exec(StorageSql::Id id, const std::vector<PgParam>& params);
  // Runs the storage statement once for each parameter list, all in one
  // transaction sent together (libpq's pipeline mode): one round trip and
  // one commit for the lot. Throws Error when any fails (then none took
  // effect); answers the results in order.
  std::vector<PgResult> execTogether(StorageSql::Id id,
                                     const std::vector<std::vector<PgParam>>& each);
  // Whether the connection has failed (libpq saw it go).
  bool broken() const { return PQstatus(connection_) != CONNECTION_OK; }
  // Drops this connection and makes a fresh one to the same database; throws
  // std::runtime_error when that fails (this one then stays broken).
  void reconnect();

 private:
  [[noreturn]] void fail(PGresult* raw);
  // The statement's name on this connection, prepared first if it is not.
  std::string prepare(StorageSql::Id id);
  static PGconn* connect(const std::string& url);

  std::string url_;
  PGconn* connection_ = nullptr;
  std::array<bool, StorageSql::kCount> prepared_{};  // on this connection
};

}  // namespace server
