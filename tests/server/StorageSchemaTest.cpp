#include <gtest/gtest.h>
#include <sqlite3.h>

#include <set>
#include <sstream>

#include "server/PostgresStorage.hpp"
#include "server/SqliteStorage.hpp"
#include "server/StorageSql.hpp"
#include "support/PostgresCluster.hpp"
#include "support/ServerHarness.hpp"

namespace {

using server::StorageSql;

// "table column kind null" for every column, kinds as both dialects name
// them alike: integer, text, bytes.
using Columns = std::set<std::string>;

std::string kind(std::string type) {
  for (auto& c : type) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (type == "integer" || type == "bigint") return "integer";
  if (type == "text") return "text";
  if (type == "blob" || type == "bytea") return "bytes";
  return "other:" + type;
}

Columns sqliteColumns(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* q = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT m.name, p.name, p.type, p.\"notnull\" OR p.pk FROM sqlite_master m, "
                     "pragma_table_info(m.name) p WHERE m.type = 'table'",
                     -1, &q, nullptr);
  Columns out;
  while (sqlite3_step(q) == SQLITE_ROW) {
    const auto text = [&](int i) {
      return std::string(reinterpret_cast<const char*>(sqlite3_column_text(q, i)));
    };
    out.insert(text(0) + " " + text(1) + " " + kind(text(2)) + " " +
               (sqlite3_column_int(q, 3) ? "not-null" : "null"));
  }
  sqlite3_finalize(q);
  sqlite3_close(db);
  return out;
}

Columns postgresColumns(const testing_support::PostgresCluster& cluster) {
  std::istringstream rows(
      cluster.query("SELECT table_name || ' ' || column_name || ' ' || data_type || ' ' || "
                    "CASE is_nullable WHEN 'YES' THEN 'null' ELSE 'not-null' END FROM "
                    "information_schema.columns WHERE table_schema = 'public'"));
  Columns out;
  for (std::string line; std::getline(rows, line);) {
    std::istringstream words(line);
    std::string table, column, type, null;
    words >> table >> column;
    // data_type may be two words ("character varying"): the last word is the null.
    std::string word;
    std::vector<std::string> rest;
    while (words >> word) rest.push_back(word);
    null = rest.back();
    rest.pop_back();
    for (std::size_t i = 0; i < rest.size(); ++i) type += (i ? " " : "") + rest[i];
    out.insert(table + " " + column + " " + kind(type) + " " + null);
  }
  return out;
}

// Both back ends build their schema from one list: the tables and columns,
// their kinds and whether they take NULL are the same in each.
TEST(StorageSchema, BothBackEndsHaveTheSameTablesAndColumns) {
  testing_support::ServerTempDir dir;
  { server::SqliteStorage sqlite(dir.path() / "schema.db", 1); }
  testing_support::PostgresCluster cluster;
  { server::PostgresStorage postgres(cluster.url(), 1); }
  const Columns sqlite = sqliteColumns(dir.path() / "schema.db");
  const Columns postgres = postgresColumns(cluster);
  EXPECT_GT(sqlite.size(), 20u);
  EXPECT_EQ(sqlite, postgres);
}

// The dialects differ in placeholders, key and byte types, and row locks only.
TEST(StorageSchema, TheListRendersEachDialect) {
  EXPECT_EQ(StorageSql::render("a = $1 AND b = $12{pg: FOR UPDATE}", StorageSql::Dialect::Sqlite),
            "a = ?1 AND b = ?12");
  EXPECT_EQ(StorageSql::render("a = $1 AND b = $12{pg: FOR UPDATE}", StorageSql::Dialect::Postgres),
            "a = $1 AND b = $12 FOR UPDATE");
  EXPECT_EQ(StorageSql::render("id {id}, n {int64}, r {bytes}", StorageSql::Dialect::Sqlite),
            "id INTEGER PRIMARY KEY, n INTEGER, r BLOB");
  EXPECT_EQ(StorageSql::render("id {id}, n {int64}, r {bytes}", StorageSql::Dialect::Postgres),
            "id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY, n BIGINT, r BYTEA");
  EXPECT_THROW(StorageSql::render("{nope}", StorageSql::Dialect::Sqlite), std::logic_error);
  // Every statement is there (the list is as long as the enum) and renders
  // with no mark left.
  for (int i = 0; i < StorageSql::kCount; ++i)
    for (const auto dialect : {StorageSql::Dialect::Sqlite, StorageSql::Dialect::Postgres}) {
      const std::string text = StorageSql::text(static_cast<StorageSql::Id>(i), dialect);
      EXPECT_FALSE(text.empty()) << "statement " << i;
      EXPECT_EQ(text.find('{'), std::string::npos) << text;
    }
}

}  // namespace
