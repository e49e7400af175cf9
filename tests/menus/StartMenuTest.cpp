#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "menus/SaveMarker.hpp"
#include "menus/StartMenu.hpp"
#include "platform/core/Vec2.hpp"
#include "platform/render/FontMetrics.hpp"
#include "platform/render/TextMesh.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Widget.hpp"
#include "profile/Player.hpp"
#include "profile/SaveSystem.hpp"
#include "support/GameHarness.hpp"
#include "support/LogCapture.hpp"

using game::gameState;
using testing_support::GameHarness;
using testing_support::LogCapture;

namespace {

constexpr platform::Vec2 kSoundTile{462.0f, 132.0f};

struct Menu {
  GameHarness h;

  // Opens the start menu over a profile saved beforehand (if any).
  void open(int frames = 1) {
    h.load(0);
    h.frames(frames);
  }
  game::StartMenu& menu() { return *h.all<game::StartMenu>().at(0); }
  bool shows(platform::Button* b) {
    return b->gameObject().getComponent<platform::Image>()->enabled();
  }
  // The mute button shows and the unmute button hides, or the other way round.
  void expectSwitchShows(bool muted) {
    EXPECT_EQ(shows(menu().button), !muted);
    EXPECT_EQ(shows(menu().unmuteButton), muted);
    // The visible one is the one a press reaches.
    const platform::Widget* hit = h.engine.eventSystem().widgetAt(kSoundTile);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(&hit->gameObject(), &(muted ? menu().unmuteButton : menu().button)->gameObject());
  }
  void pressSound() {
    h.engine.input().fingerDown(0, kSoundTile);
    h.frames(1);
    h.engine.input().fingerUp(0, kSoundTile);
    h.frames(1);
  }
};

void saveProfile(bool muted, int highscore, int money) {
  game::Player p;
  p.muted = muted;
  p.highscore = highscore;
  p.money = money;
  game::SaveSystem::SavePlayer(p);
}

}  // namespace

TEST(StartMenu, TheSavedMuteSwitchIsTakenShownAndLogged) {
  for (bool muted : {false, true}) {
    SCOPED_TRACE(muted);
    Menu m;
    saveProfile(muted, 0, 0);
    gameState().SceneTransition.muted = !muted;  // what a previous page left
    LogCapture log;
    m.open(40);  // past the cover, which would take the press
    EXPECT_EQ(gameState().SceneTransition.muted, muted);
    EXPECT_TRUE(log.contains(muted ? "True" : "False"));
    EXPECT_FALSE(log.contains(muted ? "False" : "True"));
    m.expectSwitchShows(muted);
  }
}

// The switch writes the record and the file at once; a new start menu (a
// fresh Player reading the file) shows what was chosen.
TEST(StartMenu, SwitchingTheSoundIsSavedAndSurvivesAReload) {
  Menu m;  // no save file yet: the first press creates it
  m.open(40);
  m.pressSound();
  EXPECT_TRUE(gameState().SceneTransition.muted);
  ASSERT_TRUE(game::SaveSystem::LoadPlayer().has_value());
  EXPECT_TRUE(game::SaveSystem::LoadPlayer()->muted);
  m.expectSwitchShows(true);

  gameState().SceneTransition.muted = false;
  m.open(40);
  EXPECT_TRUE(gameState().SceneTransition.muted);
  m.expectSwitchShows(true);

  m.pressSound();
  EXPECT_FALSE(gameState().SceneTransition.muted);
  EXPECT_FALSE(game::SaveSystem::LoadPlayer()->muted);
  m.expectSwitchShows(false);
  m.open(40);
  m.expectSwitchShows(false);
}

TEST(StartMenu, ShowsTheSavedHighScoreAndMoneyInFull) {
  Menu m;
  saveProfile(false, 1234567, 89);
  m.open();
  auto* best = m.h.engine.find("game/highscore");
  auto* money = m.h.engine.find("game/moneyScore");
  ASSERT_NE(best, nullptr);
  ASSERT_NE(money, nullptr);
  EXPECT_EQ(best->getComponent<platform::Label>()->text, "1234567");
  EXPECT_EQ(money->getComponent<platform::TextMesh>()->text, "89");
}

// The coin and the count beside it never overlap and stay on their card,
// from one digit to the largest count; the best score shrinks to its card.
TEST(StartMenu, TheCoinMakesRoomForEveryCount) {
  for (int money : {0, 1234, 1234567, 2147483647}) {
    SCOPED_TRACE(money);
    Menu m;
    saveProfile(false, 2147483647, money);
    m.open(2);
    const auto* coin = m.h.engine.find("coin")->getComponent<platform::Widget>();
    platform::GameObject* amount = m.h.engine.find("game/moneyScore");
    const auto* text = amount->getComponent<platform::TextMesh>();
    ASSERT_EQ(text->text, std::to_string(money));
    // The amount's width as drawn: its glyphs, or less when it is fitted.
    const float natural = platform::FontMetrics::shipped().width(text->text) * text->height;
    const float drawn = text->maxWidth > 0.0f ? std::min(natural, text->maxWidth) : natural;
    const float textLeft = amount->position().x - drawn * 0.5f;
    const float coinRight = coin->center.x + coin->size.x * 0.5f;
    EXPECT_GE(textLeft - coinRight, 4.0f) << "the coin covers the first digit";
    EXPECT_GE(coin->center.x - coin->size.x * 0.5f, 380.0f - 102.0f);  // the card's edges
    EXPECT_LE(amount->position().x + drawn * 0.5f, 380.0f + 102.0f);
    const platform::GameObject* best = m.h.engine.find("game/highscore");
    const platform::Vec2 box = best->getComponent<platform::Widget>()->size;
    EXPECT_LE(best->getComponent<platform::Label>()->layout(box).width(), box.x);
  }
}

// A run may end at time scale 0 with a power-up on: the menu restores what a
// new run starts from.
TEST(StartMenu, ResetsTheRunStartFlagsAndTheTimeScale) {
  Menu m;
  auto& g = gameState();
  g.PlayerController.firePowerAlgorithm = 7;
  g.PlayerController.firePower = 14;
  g.BallMovement.multiplier = 3.0f;
  g.Shape.moveDown = false;
  g.DeployShapes.running = false;
  g.Target.isPower = true;
  g.DeployShapes.nLine = 41;
  m.h.engine.time().setTimeScale(0.0f);
  m.open();
  EXPECT_EQ(m.h.engine.time().timeScale(), 1.0f);
  EXPECT_EQ(g.PlayerController.firePower, 7);
  EXPECT_EQ(g.BallMovement.multiplier, 1.5f);
  EXPECT_TRUE(g.Shape.moveDown);
  EXPECT_TRUE(g.DeployShapes.running);
  EXPECT_FALSE(g.Target.isPower);
  EXPECT_EQ(g.DeployShapes.nLine, 0);
}

// The start menu shows its cover in its start step, the credits page has it
// from the load; both take it away 0.5 s of game time after the page starts.
TEST(PageCover, IsTakenAwayHalfASecondAfterThePageStarts) {
  for (int scene : {0, 4}) {
    SCOPED_TRACE(scene);
    GameHarness h;
    if (scene == 0) h.engine.time().setTimeScale(0.0f);  // a run ended; the menu restarts time
    h.load(scene);
    // The start steps have run with the load.
    platform::GameObject* cover = h.engine.find("fadeCanvas/panelFadeTransition");
    ASSERT_NE(cover, nullptr);
    EXPECT_TRUE(cover->activeSelf());
    h.frames(27);  // 0.45 s
    EXPECT_TRUE(cover->activeSelf());
    h.frames(6);
    EXPECT_FALSE(cover->activeSelf());
  }
}

// After a save file that could not be read, the start menu tells the player
// once, where the file went; a tap on the card closes it, and a tap there
// does not start a run.
TEST(StartMenu, ShowsOnceWhatBecameOfAnUnreadableSave) {
  Menu m;
  {
    std::ofstream out(m.h.storage.dir / "save33.fun", std::ios::binary);
    out << "not a profile";
  }
  m.open(40);
  platform::GameObject* card = m.menu().saveNotice;
  ASSERT_NE(card, nullptr);
  EXPECT_TRUE(card->activeInHierarchy());
  const std::string shown = card->find("message")->getComponent<platform::Label>()->text;
  EXPECT_NE(shown.find("Your save could not be read. It was kept as save33.fun.damaged-"),
            std::string::npos)
      << shown;
  EXPECT_NE(shown.find("you start fresh."), std::string::npos) << shown;
  EXPECT_TRUE(gameState().SaveSystem.notice.empty());

  const platform::Vec2 onCard{270.0f, 860.0f};
  m.h.engine.input().fingerDown(0, onCard);
  m.h.frames(1);
  m.h.engine.input().fingerUp(0, onCard);
  m.h.frames(1);
  EXPECT_FALSE(card->activeInHierarchy());
  EXPECT_EQ(m.h.engine.scenes().activeScene(), 0);

  m.open(2);  // the next visit: nothing to tell
  EXPECT_FALSE(m.menu().saveNotice->activeInHierarchy());
}

// The card's message is wrapped by the glyphs' widths into its lines,
// every word kept, however the notice runs.
TEST(StartMenu, TheNoticeWrapsOnTheCardKeepingEveryWord) {
  Menu m;
  m.open(2);
  platform::GameObject* message = m.h.engine.find("saveNotice/message");
  ASSERT_NE(message, nullptr);
  const platform::Vec2 box = message->getComponent<platform::Widget>()->size;
  auto* label = message->getComponent<platform::Label>();
  label->text =
      "Your save could not be read. It was kept as "
      "save33.fun.damaged-20261223T221149Z; you start fresh.";
  const platform::TextLayout& layout = label->layout(box);
  EXPECT_GT(layout.lines.size(), 1u);
  EXPECT_LE(layout.lines.size(), static_cast<std::size_t>(label->maxLines));
  EXPECT_FALSE(layout.shortened);
  EXPECT_EQ(layout.size, label->size);
  std::string joined;
  for (const auto& line : layout.lines) {
    EXPECT_LE(line.width, box.x);
    joined += (joined.empty() ? "" : " ") + line.text;
  }
  EXPECT_EQ(joined, label->text);
}

// The quiet marker on every page and in the game, while saves fail.
TEST(SaveMarker, ShowsTheReasonWhileSavesFailOnEveryScene) {
  for (int scene : {0, 1, 2, 3, 4}) {
    SCOPED_TRACE(scene);
    GameHarness h;
    h.load(scene);
    h.frames(1);
    const auto markers = h.all<game::SaveMarker>();
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_FALSE(markers[0]->marker->activeInHierarchy());
    gameState().SaveSystem.problem = "Permission denied";
    h.frames(1);
    EXPECT_TRUE(markers[0]->marker->activeInHierarchy());
    EXPECT_EQ(markers[0]->label->text, "Progress is not being saved: Permission denied");
    gameState().SaveSystem.problem.clear();
    h.frames(1);
    EXPECT_FALSE(markers[0]->marker->activeInHierarchy());
  }
}
