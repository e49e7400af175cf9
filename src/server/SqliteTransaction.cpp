/*
 * Holds the write lock from construction; the destructor rolls back unless COMMIT has returned,
 * since only then is open_ cleared.
 */
#include "server/SqliteTransaction.hpp"

namespace server {

SqliteTransaction::SqliteTransaction(SqliteConnection& connection) : connection_(connection) {
  connection_.exec("BEGIN IMMEDIATE");
}

SqliteTransaction::~SqliteTransaction() {
  if (open_) sqlite3_exec(connection_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void SqliteTransaction::commit() {
  connection_.exec("COMMIT");
  open_ = false;
}

}  // namespace server
