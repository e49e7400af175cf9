#include "server/PgConnection.hpp"

#include <stdexcept>

namespace server {

PGconn* PgConnection::connect(const std::string& url) {
  PGconn* connection = PQconnectdb(url.c_str());
  if (!connection || PQstatus(connection) != CONNECTION_OK) {
    // The URL may hold a password: the message names the failure, not the URL.
    const std::string why = connection ? PQerrorMessage(connection) : "out of memory";
    PQfinish(connection);
    throw std::runtime_error("postgresql: cannot connect: " + why);
  }
  return connection;
}

PgConnection::PgConnection(const std::string& url) : url_(url), connection_(connect(url)) {}

PgConnection::~PgConnection() { PQfinish(connection_); }

void PgConnection::reconnect() {
  PGconn* fresh = connect(url_);
  PQfinish(connection_);
  connection_ = fresh;
  prepared_.fill(false);
}

void PgConnection::fail(PGresult* raw) {
  const std::string why = raw ? PQresultErrorMessage(raw) : PQerrorMessage(connection_);
  const char* field = raw ? PQresultErrorField(raw, PG_DIAG_SQLSTATE) : nullptr;
  const std::string state = field ? field : "";
  PQclear(raw);
  // Class 08 is a connection exception; 57P01-57P03 the server shutting
  // down, crashed or starting.
  const bool lost = broken() || state.starts_with("08") || state == "57P01" || state == "57P02" ||
                    state == "57P03";
  throw Error("postgresql: " + why, state, lost);
}

PgResult PgConnection::exec(std::string_view sql, const std::vector<PgParam>& params) {
  std::vector<const char*> values;
  std::vector<int> lengths;
  std::vector<int> formats;
  for (const auto& p : params) {
    values.push_back(p.value ? p.value->data() : nullptr);
    lengths.push_back(p.value ? static_cast<int>(p.value->size()) : 0);
    formats.push_back(p.binary ? 1 : 0);
  }
  const std::string text(sql);
  PGresult* raw = params.empty()
                      ? PQexec(connection_, text.c_str())
                      : PQexecParams(connection_, text.c_str(), static_cast<int>(params.size()),
                                     nullptr, values.data(), lengths.data(), formats.data(), 0);
  const auto status = raw ? PQresultStatus(raw) : PGRES_FATAL_ERROR;
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) fail(raw);
  return PgResult(raw);
}

PgResult PgConnection::exec(StorageSql::Id id, const std::vector<PgParam>& params) {
  const std::string name = "s" + std::to_string(static_cast<int>(id));
  auto& prepared = prepared_.at(static_cast<std::size_t>(id));
  if (!prepared) {
    const std::string text = StorageSql::text(id, StorageSql::Dialect::Postgres);
    PGresult* raw = PQprepare(connection_, name.c_str(), text.c_str(), 0, nullptr);
    if (!raw || PQresultStatus(raw) != PGRES_COMMAND_OK) fail(raw);
    PQclear(raw);
    prepared = true;
  }
  std::vector<const char*> values;
  std::vector<int> lengths;
  std::vector<int> formats;
  for (const auto& p : params) {
    values.push_back(p.value ? p.value->data() : nullptr);
    lengths.push_back(p.value ? static_cast<int>(p.value->size()) : 0);
    formats.push_back(p.binary ? 1 : 0);
  }
  PGresult* raw =
      PQexecPrepared(connection_, name.c_str(), static_cast<int>(params.size()),
                     values.empty() ? nullptr : values.data(), lengths.data(), formats.data(), 0);
  const auto status = raw ? PQresultStatus(raw) : PGRES_FATAL_ERROR;
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) fail(raw);
  return PgResult(raw);
}

}  // namespace server
