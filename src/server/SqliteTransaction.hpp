#pragma once

#include "server/SqliteConnection.hpp"

namespace server {

// BEGIN IMMEDIATE until commit(); rolled back when it goes uncommitted
// (an exception on the way out).
class SqliteTransaction {
 public:
  explicit SqliteTransaction(SqliteConnection& connection);
  ~SqliteTransaction();
  SqliteTransaction(const SqliteTransaction&) = delete;
  SqliteTransaction& operator=(const SqliteTransaction&) = delete;
  void commit();

 private:
  SqliteConnection& connection_;
  bool open_ = true;
};

}  // namespace server
