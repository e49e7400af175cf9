#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "daily/DailyChallenge.hpp"
#include "server/ApiLimits.hpp"
#include "server/SqliteStorage.hpp"
#include "support/RouterCall.hpp"
#include "support/ServerHarness.hpp"

namespace {

// Names that the name rule refuses (up to the 32 bytes a board row keeps),
// written straight into the database as a hand edit might leave them: the
// board page shows each as text, byte for byte, and nothing of it as markup.
TEST(BoardPage, HostileNamesAreShownAsTextByteForByte) {
  testing_support::ServerTempDir dir;
  const auto file = dir.path() / "db";
  server::SqliteStorage storage(file, 2);
  std::string board = game::DailyChallenge::today().board();
  storage.openBoard(board, 1, 0);
  struct Row {
    const char* name;
    const char* shown;  // the cell's bytes
  };
  // Best first: row i scores 1000 - i.
  const std::vector<Row> rows = {
      {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
      {"\"><img src=x onerror=alert(1)>", "&quot;&gt;&lt;img src=x onerror=alert(1)&gt;"},
      {"Tom & Jerry", "Tom &amp; Jerry"},
      {"O'Brien", "O&#39;Brien"},
      {"</td></tr></table><a href=//x>", "&lt;/td&gt;&lt;/tr&gt;&lt;/table&gt;&lt;a href=//x&gt;"},
      {"&lt;already&gt;", "&amp;lt;already&amp;gt;"},
      {"Zoë 日本", "Zoë 日本"},
      {"", "Player 8"},
  };
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  const auto exec = [&](const std::string& sql, const std::vector<std::string>& texts = {}) {
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    for (std::size_t i = 0; i < texts.size(); ++i)
      sqlite3_bind_text(statement, static_cast<int>(i + 1), texts[i].c_str(), -1, SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE) << sqlite3_errmsg(db);
    sqlite3_finalize(statement);
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::string p = std::to_string(i + 1), run = std::to_string(100 + i),
                      score = std::to_string(1000 - static_cast<int>(i));
    exec("INSERT INTO players(id, token_hash, name, created) VALUES(" + p + ", 'h" + p + "', ?, 0)",
         {rows[i].name});
    exec(
        "INSERT INTO runs(id, board, player, replay_hash, replay, claimed, status, score, "
        "submitted) VALUES(" +
        run + ", '" + board + "', " + p + ", 'r" + run + "', x'00', 0, 'verified', " + score +
        ", 0)");
    exec("INSERT INTO bests(board, player, run, score) VALUES('" + board + "', " + p + ", " + run +
         ", " + score + ")");
  }
  sqlite3_close(db);

  server::ApiLimits limits;
  limits.enabled = false;
  testing_support::RouterCall router(storage, limits, game::kRulesVersion);
  server::Request request(boost::beast::http::verb::get, "/board", 11);
  const server::Response page = router(std::move(request));
  ASSERT_EQ(page.result_int(), 200);
  // The page names today's board; a test that ran over midnight has nothing to check.
  if (game::DailyChallenge::today().board() != board) GTEST_SKIP() << "the day changed";
  const std::string& html = page.body();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i].name);
    const std::string row = "<tr><td class=\"n\">" + std::to_string(i + 1) + "</td><td>" +
                            rows[i].shown + "</td><td class=\"n\">" +
                            std::to_string(1000 - static_cast<int>(i)) +
                            "</td><td><a href=\"index.html?replay=/api/v1/runs/" +
                            std::to_string(100 + i) + "/replay\">watch</a></td></tr>\n";
    EXPECT_NE(html.find(row), std::string::npos) << html;
  }
  // Nothing a name holds became an element or an attribute of the page.
  for (const char* markup : {"<script", "<img", "<a href=//", "</table><a"})
    EXPECT_EQ(html.find(markup), std::string::npos) << markup << " in\n" << html;
  EXPECT_NE(html.find("<p>8 players."), std::string::npos) << html;
}

}  // namespace
