#include "server/PgTransaction.hpp"

namespace server {

PgTransaction::PgTransaction(PgConnection& connection) : connection_(connection) {
  connection_.exec("BEGIN");
}

PgTransaction::~PgTransaction() {
  if (!open_) return;
  try {
    connection_.exec("ROLLBACK");
  } catch (...) {
    // A broken connection has no transaction left to roll back.
  }
}

void PgTransaction::commit() {
  connection_.exec("COMMIT");
  open_ = false;
}

}  // namespace server
