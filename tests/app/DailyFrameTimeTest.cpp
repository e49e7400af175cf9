// A daily run played by a window or a page, whose frame times are the real
// ones, must verify however short some frames were: the browser may run two
// frames in a breath, and a board refuses frames under the verifier's least.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/AutoplayBot.hpp"
#include "app/CommandLine.hpp"
#include "app/GameSetup.hpp"
#include "app/RunSession.hpp"
#include "app/RunVerifier.hpp"
#include "daily/DailyChallenge.hpp"
#include "platform/core/Engine.hpp"
#include "state/GameState.hpp"
#include "support/TempStorage.hpp"

namespace {

TEST(DailyFrameTime, ADailyRunWithFramesUnderAMillisecondStillVerifies) {
  testing_support::TempStorage storage;
  game::gameState().reset();
  platform::Engine engine;
  std::unique_ptr<app::RunSession> session;
  app::CommandLine options;
  options.ads = "none";
  ASSERT_TRUE(app::GameSetup::prepare(options, engine, &session));
  const game::DailyChallenge day = *game::DailyChallenge::fromDate(2026, 12, 25);
  std::string error;
  ASSERT_TRUE(session->startDaily(day, error)) << error;
  app::AutoplayBot bot(engine);
  // Uneven real frame times, every seventh one far under a millisecond.
  for (int f = 0; f < 60000 && !bot.ended(); ++f) {
    bot.beforeFrame();
    float dt = f % 7 == 3 ? 0.0004f : (f % 2 ? 1.0f / 75.0f : 1.0f / 50.0f);
    session->beforeFrame(dt);
    engine.frame(dt);
    session->afterFrame(dt);
    bot.afterFrame();
  }
  ASSERT_TRUE(bot.ended());
  const std::int64_t score = game::gameState().GameManager.score;
  const std::optional<std::string> bytes = session->lastRunBytes();
  ASSERT_TRUE(bytes);
  const app::RunVerifier::Verdict v = app::RunVerifier::verify(day, score, *bytes);
  EXPECT_TRUE(v.verified) << v.reason;
  EXPECT_EQ(v.score, score);
  engine.unloadScene();
  game::gameState().reset();
}

}  // namespace
