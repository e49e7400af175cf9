#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "daily/DailyChallenge.hpp"
#include "server/Api.hpp"
#include "support/RawSocket.hpp"
#include "support/ServerHarness.hpp"

namespace {

using namespace testing_support;

// A submitted replay may be as large as a board takes and not a byte more,
// whether its length is said or it comes in chunks: the largest is read and
// judged on what it holds, one byte more is refused as too large.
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

  // The same edge for a body sent in chunks, whose size no header says.
  const auto chunked = [&](std::size_t bytes) {
    RawSocket s(server.port());
    EXPECT_TRUE(s.connected());
    s.send("POST /api/v1/boards/" + board + "/runs HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer " +
           me.token +
           "\r\nX-Claimed-Score: 5\r\nConnection: close\r\nTransfer-Encoding: chunked\r\n\r\n");
    for (std::size_t sent = 0; sent < bytes;) {
      const std::size_t n = std::min<std::size_t>(64 * 1024, bytes - sent);
      char size[16];
      std::snprintf(size, sizeof size, "%zx\r\n", n);
      if (!s.send(std::string(size) + std::string(n, 'c') + "\r\n")) break;
      sent += n;
    }
    s.send("0\r\n\r\n");
    const std::string answer = s.receiveAll(std::chrono::seconds(10));
    return answer.substr(0, answer.find("\r\n"));
  };
  EXPECT_NE(chunked(game::DailyChallenge::kMaxReplayBytes), "HTTP/1.1 413 Payload Too Large");
  EXPECT_EQ(chunked(game::DailyChallenge::kMaxReplayBytes + 1).rfind("HTTP/1.1 413", 0), 0u);
}

}  // namespace
