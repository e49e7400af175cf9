// The daily challenge's pages in the game against a real shapefall-server:
// DAILY on the start menu, the head-up strip, the game-over panel's board
// line, the board page with WATCH, and the name page typed through the
// platform's text input. Everything runs as a front end runs it (GameSetup,
// RunSession, DailyDriver), headless, over real HTTP on loopback.
#ifdef SHAPEFALL_SERVER_BINARY

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "app/AutoplayBot.hpp"
#include "app/CommandLine.hpp"
#include "app/DailyDriver.hpp"
#include "app/GameSetup.hpp"
#include "app/RunSession.hpp"
#include "daily/DailyChallenge.hpp"
#include "menus/BoardPage.hpp"
#include "menus/NamePage.hpp"
#include "menus/SceneIndex.hpp"
#include "online/DailyBests.hpp"
#include "online/DayLabel.hpp"
#include "online/PlayerIdentity.hpp"
#include "platform/core/Engine.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Widget.hpp"
#include "scenes/RunPanels.hpp"
#include "state/GameState.hpp"
#include "support/BoardServer.hpp"
#include "support/TempStorage.hpp"

namespace {

struct Front {
  testing_support::TempStorage storage;
  platform::Engine engine;
  std::unique_ptr<app::RunSession> session;
  std::unique_ptr<app::DailyDriver> daily;
  std::unique_ptr<app::AutoplayBot> bot;

  explicit Front(const std::string& server) {
    game::gameState().reset();
    app::CommandLine options;
    options.seed = 5;
    options.ads = "none";
    options.server = server;
    EXPECT_TRUE(app::GameSetup::prepare(options, engine, &session, &daily));
  }
  ~Front() {
    daily.reset();
    bot.reset();
    engine.unloadScene();
    game::gameState().reset();
  }
  void frame() {
    if (bot) bot->beforeFrame();
    float dt = 1.0f / 60.0f;
    session->beforeFrame(dt);
    engine.frame(dt);
    session->afterFrame(dt);
    daily->afterFrame();
    if (bot) bot->afterFrame();
  }
  // Frames until done() or the wall-clock limit; the server answers in real time.
  bool until(const std::function<bool()>& done, double seconds = 20.0) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      frame();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
  }
  void tap(platform::Vec2 at) {
    engine.input().fingerDown(0, at);
    frame();
    engine.input().fingerUp(0, at);
    frame();
  }
  std::string text(const char* path) {
    platform::GameObject* o = engine.find(path);
    platform::Label* l = o ? o->getComponent<platform::Label>() : nullptr;
    return l ? l->text : std::string("<no ") + path + ">";
  }
  bool shown(const char* path) {
    platform::GameObject* o = engine.find(path);
    return o && o->activeInHierarchy();
  }
};

constexpr platform::Vec2 kDailyTile{270.0f, 132.0f};

TEST(DailyPages, TheDaysRunFromTheMenuIsVerifiedOnThePanelListedOnTheBoardAndWatched) {
  testing_support::BoardServer server;
  ASSERT_FALSE(server.url().empty()) << server.log();
  Front f(server.url());
  f.engine.loadSceneNow(game::menus::kStartMenu);
  for (int i = 0; i < 40; ++i) f.frame();
  f.tap(kDailyTile);
  f.frame();
  ASSERT_TRUE(f.session->daily());
  EXPECT_EQ(f.text("Canvas/Game/dailyBadge/caption"),
            "DAILY " + game::DayLabel::of(game::DailyChallenge::today()));

  f.bot = std::make_unique<app::AutoplayBot>(f.engine);
  ASSERT_TRUE(f.until([&] { return f.bot->ended(); }, 60.0));
  f.bot.reset();
  const int score = game::gameState().GameManager.score;
  ASSERT_TRUE(f.shown("gameOverCanvas/gameOverPanel/boardLine"));
  {
    // BOARD sits on the card, and the board's line keeps a gap below WATCH REPLAY.
    // WATCH REPLAY comes with a front end's frame driver; this test has none.
    scenes::RunPanels::addWatchReplay(f.engine, [] {});
    const auto box = [&](const char* path) -> const platform::Widget* {
      const platform::GameObject* o = f.engine.find(path);
      return o ? o->getComponent<platform::Widget>() : nullptr;
    };
    const platform::Widget* card = box("gameOverCanvas/gameOverPanel/card");
    const platform::Widget* board = box("gameOverCanvas/gameOverPanel/boardButton");
    const platform::Widget* line = box("gameOverCanvas/gameOverPanel/boardLine");
    const platform::Widget* watch = box("gameOverCanvas/gameOverPanel/watchReplayButton");
    ASSERT_TRUE(card && board && line && watch);
    EXPECT_GE(board->center.y - board->size.y / 2, card->center.y - card->size.y / 2);
    EXPECT_GE((watch->center.y - watch->size.y / 2) - (line->center.y + line->size.y / 2), 8.0f);
  }
  const std::string verified = "Verified: #1 of 1 today";
  EXPECT_TRUE(f.until([&] { return f.text("gameOverCanvas/gameOverPanel/boardLine") == verified; }))
      << f.text("gameOverCanvas/gameOverPanel/boardLine") << server.log();

  // BOARD: the page lists the run as the player's own, with WATCH.
  f.engine.find("gameOverCanvas/gameOverPanel/boardButton")
      ->getComponent<platform::Button>()
      ->click();
  f.frame();
  ASSERT_EQ(f.engine.scenes().activeScene(), game::menus::kBoard);
  EXPECT_FALSE(f.session->daily());
  game::BoardPage* page = f.engine.find("Board")->getComponent<game::BoardPage>();
  ASSERT_TRUE(f.until([&] { return !page->entries().empty(); })) << f.text("Board/status");
  EXPECT_EQ(page->entries()[0].score, score);
  EXPECT_EQ(f.text("Board/row0/rank"), "#1");
  EXPECT_EQ(f.text("Board/row0/name"), f.daily->board().identity().name);
  EXPECT_TRUE(f.shown("Board/row0/watch"));
  EXPECT_FALSE(f.shown("Board/row1"));
  // Yesterday's board is another board: empty.
  page->show(1);
  // Closed at 01:00 UTC: then it has no runs, not none yet.
  const bool closed = std::time(nullptr) >= page->shownDay().closes();
  EXPECT_TRUE(f.until([&] {
    return f.text("Board/status") == (closed ? "No runs" : "No runs yet");
  })) << f.text("Board/status");
  EXPECT_TRUE(page->entries().empty());
  page->show(0);
  ASSERT_TRUE(f.until([&] { return !page->entries().empty(); }));

  // WATCH fetches the run and plays it in the replay player, to its score.
  page->watch(0);
  ASSERT_TRUE(f.until([&] { return f.session->playing(); })) << f.text("Board/status");
  float dt = 0.0f;
  while (f.session->beforeFrame(dt)) {
    f.engine.frame(dt);
    f.session->afterFrame(dt);
  }
  EXPECT_EQ(game::gameState().GameManager.score, score);
  f.session->stopPlayback();
}

// A daily run starts from a best of 0 in its record, like every run of the
// board; what it must beat on screen ("New best!", its sound, the head-up
// BEST) is the day's best on this device. Its coins are not kept, so the
// strip shows none. The run becomes the day's best once the board has it or
// cannot judge it (here there is no server).
TEST(DailyPages, ADailyRunIsMeasuredAgainstTheDaysBestOnThisDevice) {
  struct Case {
    std::int64_t before;
    bool newBest;
  };
  for (const Case c : {Case{999999, false}, Case{1, true}}) {
    SCOPED_TRACE(c.before);
    Front f("");
    const std::string today = game::DailyChallenge::today().date();
    game::DailyBests::record(f.storage.dir, today, today, c.before);
    f.engine.loadSceneNow(game::menus::kStartMenu);
    for (int i = 0; i < 40; ++i) f.frame();
    f.tap(kDailyTile);
    f.frame();
    ASSERT_TRUE(f.session->daily());
    ASSERT_TRUE(f.until([&] { return f.engine.scenes().activeScene() == game::menus::kGame; }));
    f.frame();
    EXPECT_EQ(f.text("Canvas/Game/best"), std::to_string(c.before));
    EXPECT_FALSE(f.shown("Canvas/Game/moneyScore"));
    EXPECT_FALSE(f.shown("Canvas/Game/coin"));
    f.bot = std::make_unique<app::AutoplayBot>(f.engine);
    ASSERT_TRUE(f.until([&] { return f.bot->ended(); }, 60.0));
    f.bot.reset();
    const std::int64_t score = game::gameState().GameManager.score;
    ASSERT_GT(score, 1);
    ASSERT_LT(score, 999999);
    f.frame();
    EXPECT_EQ(f.text("gameOverCanvas/gameOverPanel/newBest"),
              c.newBest ? std::string("New best!") : "BEST " + std::to_string(c.before));
    EXPECT_EQ(f.text("Canvas/Game/best"), std::to_string(std::max(c.before, score)));
    EXPECT_EQ(game::DailyBests::load(f.storage.dir)[today], std::max(c.before, score));
  }
}

// A run the board refuses never becomes the day's best on this device: here
// a second device plays exactly the first one's run (the one fixed bot, the
// same frames), which the board refuses as a copy; that device's best stays
// what it was, though the refused score is higher.
TEST(DailyPages, ARunTheBoardRefusesStaysOutOfTheDaysBest) {
  testing_support::BoardServer server;
  ASSERT_FALSE(server.url().empty()) << server.log();
  const std::string today = game::DailyChallenge::today().date();
  const auto play = [](Front& f) {
    f.engine.loadSceneNow(game::menus::kStartMenu);
    for (int i = 0; i < 40; ++i) f.frame();
    f.tap(kDailyTile);
    f.frame();
    ASSERT_TRUE(f.session->daily());
    ASSERT_TRUE(f.until([&] { return f.engine.scenes().activeScene() == game::menus::kGame; }));
    f.bot = std::make_unique<app::AutoplayBot>(f.engine);
    ASSERT_TRUE(f.until([&] { return f.bot->ended(); }, 60.0));
    f.bot.reset();
  };
  const auto judged = [](Front& f, game::Submission::State state) {
    return f.until([&] {
      const auto s = f.daily->lastSubmission();
      return s && s->state == state;
    });
  };
  std::int64_t score = 0;
  {
    Front first(server.url());
    play(first);
    score = game::gameState().GameManager.score;
    ASSERT_GT(score, 1);
    ASSERT_TRUE(judged(first, game::Submission::State::Verified)) << server.log();
    EXPECT_EQ(game::DailyBests::load(first.storage.dir)[today], score);
  }
  Front second(server.url());
  game::DailyBests::record(second.storage.dir, today, today, 1);
  play(second);
  ASSERT_EQ(game::gameState().GameManager.score, score);
  ASSERT_TRUE(judged(second, game::Submission::State::Rejected)) << server.log();
  EXPECT_EQ(second.daily->lastSubmission()->reason.rfind("copy of run ", 0), 0u)
      << second.daily->lastSubmission()->reason;
  for (int i = 0; i < 5; ++i) second.frame();
  EXPECT_EQ(game::DailyBests::load(second.storage.dir)[today], 1);
  second.daily.reset();  // leaving settles what is still unjudged
  EXPECT_EQ(game::DailyBests::load(second.storage.dir)[today], 1);
}

TEST(DailyPages, TheNamePageTypesThroughTheTextInputAndShowsTheServersAnswer) {
  testing_support::BoardServer server;
  ASSERT_FALSE(server.url().empty()) << server.log();
  Front f(server.url());
  // A sent run makes the player; the name page then asks the server itself.
  f.daily->board().submit(game::DailyChallenge::today().board(), 0, "not a replay");
  ASSERT_TRUE(f.until([&] { return f.daily->board().identity().registered(); }));

  f.engine.loadSceneNow(game::menus::kName);
  f.frame();
  platform::TextInput& input = f.engine.input().text();
  ASSERT_TRUE(input.isOpen());
  EXPECT_EQ(input.text(), f.daily->board().identity().name);
  struct Case {
    const char* typed;
    const char* shown;  // the field, with its caret
    bool refused;       // a character was not taken, and the note says why
    const char* answer;
  };
  const Case cases[] = {
      {"Ann\tie", "Annie_", false, "Saved"},  // a control character is not text
      {"Ann;DROP TABLE", "AnnDROP TABLE_", true, "Saved"},
      {"Zo\xC3\xAB \xF0\x9F\x98\x80", "Zo _", true, "Saved"},  // what the font cannot draw
      {"Seventeen chars!!", "Seventeen chars_", true, "Saved"},
      {"WWWWWWWWWWWWWWWWW", "WWWWWWWWWWWWWWWW_", false, "Saved"},  // cut at 16
      {"   ", "   _", false, "Not accepted: Type a name"},         // the server's answer
      {"Zoe-2_b", "Zoe-2_b_", false, "Saved"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    input.replace("");
    f.frame();
    const std::string before = f.text("Name/message");
    input.type(c.typed);
    f.frame();
    EXPECT_EQ(f.text("Name/field"), c.shown);
    if (c.refused)
      EXPECT_EQ(f.text("Name/message"), game::NamePage::kRefusedNote);
    else
      EXPECT_EQ(f.text("Name/message"), before);
    input.submit();
    f.frame();
    ASSERT_TRUE(
        f.until([&] { return f.text("Name/message").find("\xE2\x80\xA6") == std::string::npos; }));
    EXPECT_EQ(f.text("Name/message"), c.answer);
  }
  EXPECT_EQ(f.daily->board().identity().name, "Zoe-2_b");
  EXPECT_EQ(game::PlayerIdentity::load(f.storage.dir).name, "Zoe-2_b");
  // Leaving the page gives the keyboard back to the game.
  f.engine.loadSceneNow(game::menus::kStartMenu);
  EXPECT_FALSE(input.isOpen());
}

}  // namespace

#endif  // SHAPEFALL_SERVER_BINARY
