#include <gtest/gtest.h>

#include <string>

#include "daily/DailyChallenge.hpp"
#include "server/Api.hpp"
#include "support/ServerHarness.hpp"

namespace {

using namespace testing_support;

// A submitted replay may be as large as a board takes and not a byte more:
// the largest is read and judged on what it holds, one byte more is refused
// as too large before it is read.
TEST(ReplaySizeCap, TheLargestReplayIsReadAndOneByteMoreIsNot) {
  static_assert(server::Api::kReplayLimit == game::DailyChallenge::kMaxReplayBytes);
  ServerTempDir dir;
  ServerProcess server(SHAPEFALL_SERVER_BINARY,
                       {"--port", "0", "--data", (dir.path() / "data").string(), "--threads", "2",
                        "--workers", "1", "--no-rate-limits"},
                       dir.path() / "server.log");
  Api api(server.port());
  const PlayerLogin me = api.newPlayer();
  const std::string board = game::DailyChallenge::today().board();
  const std::string largest(game::DailyChallenge::kMaxReplayBytes, 'r');
  const auto at = api.submit(board, me, 5, largest);
  EXPECT_NE(at.status, 413) << at.body;
  EXPECT_GE(at.status, 200) << "no answer";
  const auto over = api.submit(board, me, 5, largest + "r");
  EXPECT_EQ(over.status, 413) << over.body;
}

}  // namespace
