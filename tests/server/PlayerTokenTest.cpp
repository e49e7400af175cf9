/*
 * Makes three players through the HTTP router over a SQLite file, then looks for their plain
 * tokens in what the database stores. The requests run first; after them one helper collects
 * column values over a second connection and the other reads the raw files, both while the storage
 * is still open. The tokens come from the creation answers, and hashing one in the test must lead
 * the storage back to the same player.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "daily/DailyChallenge.hpp"
#include "server/ApiLimits.hpp"
#include "server/Crypto.hpp"
#include "server/SqliteStorage.hpp"
#include "support/RouterCall.hpp"
#include "support/ServerHarness.hpp"

namespace {

using boost::beast::http::verb;

// A file that cannot be opened gives an empty string, so the caller may ask for a journal file
// that does not exist.
std::string bytesOf(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Every value of every row of every table, as text (blobs as their bytes).
std::vector<std::string> everyValue(const std::filesystem::path& file) {
  std::vector<std::string> values;
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  std::vector<std::string> tables;
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &s, nullptr);
  while (sqlite3_step(s) == SQLITE_ROW)
    tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
  sqlite3_finalize(s);
  for (const std::string& table : tables) {
    // A table name cannot be bound as a parameter, so it is joined into the statement, in quotes.
    EXPECT_EQ(sqlite3_prepare_v2(db, ("SELECT * FROM \"" + table + "\"").c_str(), -1, &s, nullptr),
              SQLITE_OK);
    while (sqlite3_step(s) == SQLITE_ROW)
      for (int c = 0; c < sqlite3_column_count(s); ++c) {
        // The pointer is fetched before the length, so the length is that of the blob form;
        // numbers arrive as their text. NULL and an empty blob both give a null pointer, kept as
        // an empty string.
        const void* blob = sqlite3_column_blob(s, c);
        values.emplace_back(static_cast<const char*>(blob), blob ? sqlite3_column_bytes(s, c) : 0);
      }
    sqlite3_finalize(s);
  }
  sqlite3_close(db);
  // Without this floor a file that held no tables would give no values, and the search for tokens
  // would pass by finding nothing.
  EXPECT_GE(tables.size(), 3u);
  return values;
}

// A player's token is the only key to the player, so the database keeps its
// SHA-256 alone: after players were made, named and sent runs, no table, no
// page of the file and no page of its journal holds a token, and the hash it
// holds is the token's.
TEST(PlayerTokens, TheDatabaseHoldsOnlyTheirHashes) {
  testing_support::ServerTempDir dir;
  const auto file = dir.path() / "players.db";
  server::SqliteStorage storage(file, 2);
  server::ApiLimits limits;
  limits.enabled = false;
  testing_support::RouterCall router(storage, limits, game::kRulesVersion);
  const auto call = [&](verb method, const std::string& target, const std::string& body = {},
                        const std::string& token = {}) {
    server::Request request(method, target, 11);
    if (!token.empty()) request.set("Authorization", "Bearer " + token);
    if (method == verb::post && target.find("/runs") != std::string::npos)
      request.set("X-Claimed-Score", "10");
    request.body() = body;
    // Sets Content-Length from the body, so it has to follow the body's assignment.
    request.prepare_payload();
    return router(std::move(request));
  };
  struct Made {
    std::int64_t id;
    std::string token;
  };
  std::vector<Made> players;
  for (int i = 0; i < 3; ++i) {
    const auto created = call(verb::post, "/api/v1/players");
    ASSERT_EQ(created.result_int(), 201) << created.body();
    const auto j = nlohmann::json::parse(created.body());
    players.push_back({j["id"].get<std::int64_t>(), j["token"].get<std::string>()});
    // A very short token could turn up in other data by chance, and the searches below would then
    // mean little.
    ASSERT_GE(players.back().token.size(), 32u);
    const std::string me = "/api/v1/players/" + std::to_string(players.back().id);
    EXPECT_EQ(call(verb::put, me + "/name", "{\"name\": \"Sam" + std::to_string(i) + "\"}",
                   players.back().token)
                  .result_int(),
              200);
    // Taken or refused for what it holds, but never for its token.
    EXPECT_NE(call(verb::post, "/api/v1/boards/" + game::DailyChallenge::today().board() + "/runs",
                   "not a replay " + std::to_string(i), players.back().token)
                  .result_int(),
              401);
  }

  const std::vector<std::string> values = everyValue(file);
  std::string files;
  // Read while the storage is open: SQLite removes the -wal file when the last connection closes.
  // The empty suffix is the database file itself.
  for (const char* suffix : {"", "-wal", "-journal"}) files += bytesOf(file.string() + suffix);
  for (const Made& p : players) {
    SCOPED_TRACE(p.id);
    for (const std::string& v : values) EXPECT_EQ(v.find(p.token), std::string::npos) << v;
    EXPECT_EQ(files.find(p.token), std::string::npos) << "a token in the database's files";
    // The counterpart of the searches: the stored hash must still find the player.
    EXPECT_EQ(storage.playerByToken(server::Crypto::sha256Hex(p.token)), p.id);
    EXPECT_FALSE(storage.playerByToken(p.token)) << "the token itself opens the player";
  }
}

}  // namespace
