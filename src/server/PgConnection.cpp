/*
 * Owns one libpq connection and runs parameterized statements on it. Failures surface as
 * exceptions; exec() adds the SQLSTATE so that callers can tell errors apart.
 */
#include "server/PgConnection.hpp"

#include <stdexcept>

namespace server {

PgConnection::PgConnection(const std::string& url) : connection_(PQconnectdb(url.c_str())) {
  if (!connection_ || PQstatus(connection_) != CONNECTION_OK) {
    // The URL may hold a password: the message names the failure, not the URL.
    const std::string why = connection_ ? PQerrorMessage(connection_) : "out of memory";
    // Even a failed connection object must be finished, and the destructor does not run after a
    // throw here. The message is copied first because it belongs to the connection.
    PQfinish(connection_);
    throw std::runtime_error("postgresql: cannot connect: " + why);
  }
}

PgConnection::~PgConnection() { PQfinish(connection_); }

// Reads libpq's last known state without asking the server, so a dropped link shows only after a
// call has failed on it. PQreset opens a new session, losing any session state.
bool PgConnection::healthy() {
  if (PQstatus(connection_) == CONNECTION_OK) return true;
  PQreset(connection_);
  return PQstatus(connection_) == CONNECTION_OK;
}

PgResult PgConnection::exec(std::string_view sql, const std::vector<PgParam>& params) {
  std::vector<const char*> values;
  std::vector<int> lengths;
  std::vector<int> formats;
  for (const auto& p : params) {
    // A null pointer sends SQL NULL, while an empty string stays an empty string. The pointers
    // refer into params.
    values.push_back(p.value ? p.value->data() : nullptr);
    lengths.push_back(p.value ? static_cast<int>(p.value->size()) : 0);
    formats.push_back(p.binary ? 1 : 0);
  }
  PGresult* raw = PQexecParams(connection_, std::string(sql).c_str(),
                               static_cast<int>(params.size()), nullptr, values.data(),
                               lengths.data(), formats.data(), 0);
  const auto status = raw ? PQresultStatus(raw) : PGRES_FATAL_ERROR;
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
    const std::string why = raw ? PQresultErrorMessage(raw) : PQerrorMessage(connection_);
    // Points into the result, so Error is built before PQclear. Errors raised by libpq itself
    // carry no SQLSTATE and give an empty one.
    const char* state = raw ? PQresultErrorField(raw, PG_DIAG_SQLSTATE) : nullptr;
    Error error("postgresql: " + why, state ? state : "");
    PQclear(raw);
    throw error;
  }
  return PgResult(raw);
}

}  // namespace server
