/*
 * Runs SQL over one libpq connection: as plain text, as a statement prepared on first use, or as a
 * batch of one prepared statement inside a pipelined transaction. Results that succeed pass to
 * PgResult, which frees them; failed ones go to fail, which frees them and throws. The prepared_
 * flags mirror what the server session holds, so they are reset whenever the connection is
 * replaced.
 */
#include "server/PgConnection.hpp"

#include <stdexcept>

namespace server {

PGconn* PgConnection::connect(const std::string& url) {
  PGconn* connection = PQconnectdb(url.c_str());
  if (!connection || PQstatus(connection) != CONNECTION_OK) {
    // The URL may hold a password: the message names the failure, not the URL.
    const std::string why = connection ? PQerrorMessage(connection) : "out of memory";
    // A failed connection object must be finished too. The message was copied first, since libpq's
    // text goes with the connection.
    PQfinish(connection);
    throw std::runtime_error("postgresql: cannot connect: " + why);
  }
  return connection;
}

PgConnection::PgConnection(const std::string& url) : url_(url), connection_(connect(url)) {}

PgConnection::~PgConnection() { PQfinish(connection_); }

void PgConnection::reconnect() {
  // Connecting comes first: if it throws, connection_ still points to the old object, which the
  // destructor can finish.
  PGconn* fresh = connect(url_);
  PQfinish(connection_);
  connection_ = fresh;
  // Prepared statements belong to the server session, so the new one has none yet.
  prepared_.fill(false);
}

// Takes ownership of raw. A null raw means libpq gave no result, so the message comes from the
// connection and the state stays empty.
void PgConnection::fail(PGresult* raw) {
  const std::string why = raw ? PQresultErrorMessage(raw) : PQerrorMessage(connection_);
  const char* field = raw ? PQresultErrorField(raw, PG_DIAG_SQLSTATE) : nullptr;
  const std::string state = field ? field : "";
  // Message and state are copied by now; both pointed into raw.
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
  // PQexec accepts several statements in one string, PQexecParams only one. The final 0 asks for
  // results in text format, as PgResult reads them.
  PGresult* raw = params.empty()
                      ? PQexec(connection_, text.c_str())
                      : PQexecParams(connection_, text.c_str(), static_cast<int>(params.size()),
                                     nullptr, values.data(), lengths.data(), formats.data(), 0);
  const auto status = raw ? PQresultStatus(raw) : PGRES_FATAL_ERROR;
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) fail(raw);
  return PgResult(raw);
}

std::string PgConnection::prepare(StorageSql::Id id) {
  const std::string name = "s" + std::to_string(static_cast<int>(id));
  // The flag is set only after the server accepted the statement, so a failed prepare is tried
  // again on the next use. Id 3, for example, is named "s3".
  auto& prepared = prepared_.at(static_cast<std::size_t>(id));
  if (!prepared) {
    const std::string text = StorageSql::text(id, StorageSql::Dialect::Postgres);
    PGresult* raw = PQprepare(connection_, name.c_str(), text.c_str(), 0, nullptr);
    if (!raw || PQresultStatus(raw) != PGRES_COMMAND_OK) fail(raw);
    PQclear(raw);
    prepared = true;
  }
  return name;
}

namespace {

// A statement's parameters as libpq takes them; pointers into params.
struct Values {
  explicit Values(const std::vector<PgParam>& params) {
    for (const auto& p : params) {
      values.push_back(p.value ? p.value->data() : nullptr);
      lengths.push_back(p.value ? static_cast<int>(p.value->size()) : 0);
      formats.push_back(p.binary ? 1 : 0);
    }
  }
  int count() const { return static_cast<int>(values.size()); }
  std::vector<const char*> values;
  std::vector<int> lengths;
  std::vector<int> formats;
};

}  // namespace

PgResult PgConnection::exec(StorageSql::Id id, const std::vector<PgParam>& params) {
  const std::string name = prepare(id);
  const Values v(params);
  PGresult* raw = PQexecPrepared(connection_, name.c_str(), v.count(), v.values.data(),
                                 v.lengths.data(), v.formats.data(), 0);
  const auto status = raw ? PQresultStatus(raw) : PGRES_FATAL_ERROR;
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) fail(raw);
  return PgResult(raw);
}

std::vector<PgResult> PgConnection::execTogether(StorageSql::Id id,
                                                 const std::vector<std::vector<PgParam>>& each) {
  // Prepared before entering pipeline mode, where libpq refuses synchronous calls such as
  // PQprepare.
  const std::string name = prepare(id);
  if (PQenterPipelineMode(connection_) != 1) fail(nullptr);
  bool sent = PQsendQueryParams(connection_, "BEGIN", 0, nullptr, nullptr, nullptr, nullptr, 0);
  for (const auto& params : each) {
    const Values v(params);
    // The values may go at the end of each turn, because libpq copies them into its output buffer.
    // After one failed send, the rest are skipped.
    sent = sent && PQsendQueryPrepared(connection_, name.c_str(), v.count(), v.values.data(),
                                       v.lengths.data(), v.formats.data(), 0);
  }
  sent = sent && PQsendQueryParams(connection_, "COMMIT", 0, nullptr, nullptr, nullptr, nullptr, 0);
  sent = sent && PQpipelineSync(connection_);
  // Every answer is read, up to the sync, whatever failed on the way, so
  // the connection leaves pipeline mode ready for its next user.
  std::vector<PgResult> results;
  PGresult* failed = nullptr;
  for (bool synced = !sent; !synced;) {
    PGresult* raw = PQgetResult(connection_);
    if (!raw) {
      if (broken()) break;
      continue;  // the end of one statement's results
    }
    const auto status = PQresultStatus(raw);
    if (status == PGRES_PIPELINE_SYNC) {
      PQclear(raw);
      synced = true;
    } else if (status == PGRES_FATAL_ERROR && !failed) {
      // Only the first failure is kept, as it holds the cause; the statements after it come back
      // as aborted.
      failed = raw;
    } else if (status == PGRES_TUPLES_OK) {
      // The size check at the end counts these, so the statement must return a row set, even an
      // empty one, for each parameter list.
      results.emplace_back(raw);
    } else {
      PQclear(raw);  // BEGIN, COMMIT, or aborted after the failure
    }
  }
  if (!sent) {
    // Half a pipeline may be on its way: only a fresh connection is sure.
    const std::string why = PQerrorMessage(connection_);
    PQclear(failed);
    throw Error("postgresql: " + why, "", true);
  }
  if (!broken()) PQexitPipelineMode(connection_);
  // After a failed statement the server skips the rest up to the sync, COMMIT included, so the
  // transaction is still open. PQexec works only once pipeline mode is left.
  if (failed && !broken()) PQclear(PQexec(connection_, "ROLLBACK"));  // the failed BEGIN's block
  if (failed || broken() || results.size() != each.size()) fail(failed);
  return results;
}

}  // namespace server
