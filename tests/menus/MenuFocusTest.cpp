#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "menus/MenuFocus.hpp"
#include "menus/SceneIndex.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/input/Input.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Widget.hpp"
#include "run/pauseParent.hpp"
#include "support/GameHarness.hpp"

using platform::Keys;
using testing_support::GameHarness;

namespace {

void press(GameHarness& h, Keys::Key key) {
  h.engine.input().keys().down(key);
  h.frames(1);
  h.engine.input().keys().up(key);
  h.frames(1);
}

game::MenuFocus& focusOf(GameHarness& h) {
  return *h.engine.find("menuFocus")->getComponent<game::MenuFocus>();
}

}  // namespace

// On the start menu the arrows walk the page tiles with a visible focus and
// confirm presses the focused one; with nothing focused confirm is the tap
// that starts a run.
TEST(MenuFocus, ArrowsWalkTheStartMenuAndConfirmPresses) {
  GameHarness h;
  h.load(game::menus::kStartMenu);
  h.frames(40);
  game::MenuFocus& focus = focusOf(h);
  EXPECT_EQ(focus.focused(), nullptr);
  press(h, Keys::kDown);  // in from the top: BOARD, top left
  ASSERT_NE(focus.focused(), nullptr);
  EXPECT_EQ(focus.focused()->gameObject().name(), "boardButton");
  press(h, Keys::kRight);  // across to the settings gear
  ASSERT_NE(focus.focused(), nullptr);
  EXPECT_EQ(focus.focused()->gameObject().name(), "settingsButton");
  // Down, through whatever sits between, to the row of page tiles.
  for (int i = 0; i < 4 && focus.focused() && focus.focused()->center.y > 200.0f; ++i)
    press(h, Keys::kDown);
  platform::Widget* first = focus.focused();
  ASSERT_NE(first, nullptr);
  EXPECT_LT(first->center.y, 200.0f);
  // The ring stands round the focused button, 5 px clear on every side.
  platform::GameObject* ring = h.engine.find("focusRing");
  ASSERT_TRUE(ring->activeSelf());
  const platform::Widget* r = ring->getComponent<platform::Widget>();
  EXPECT_EQ(r->center.x, first->center.x);
  EXPECT_EQ(r->center.y, first->center.y);
  EXPECT_EQ(r->size.x, first->size.x + 10.0f);
  EXPECT_EQ(r->size.y, first->size.y + 10.0f);
  press(h, Keys::kLeft);
  ASSERT_NE(focus.focused(), first);
  EXPECT_LT(focus.focused()->center.x, first->center.x);
  EXPECT_NEAR(focus.focused()->center.y, first->center.y, 1.0f);
  platform::Widget* second = focus.focused();
  press(h, Keys::kRight);
  EXPECT_EQ(focus.focused(), first);
  press(h, Keys::kRight);  // nothing further right in reach: the focus stays
  EXPECT_EQ(focus.focused(), first);
  press(h, Keys::kLeft);
  ASSERT_EQ(focus.focused(), second);

  const std::string tile = second->gameObject().name();
  press(h, Keys::kConfirm);
  h.frames(1);
  EXPECT_NE(h.engine.scenes().activeScene(), game::menus::kStartMenu) << tile << " was not pressed";

  // With nothing focused, confirm is the tap that starts a run.
  h.load(game::menus::kStartMenu);
  h.frames(40);
  press(h, Keys::kConfirm);
  h.frames(2);
  EXPECT_EQ(h.engine.scenes().activeScene(), game::menus::kGame);
}

// In play the arrows aim, so the game scene's buttons take no focus; paused,
// the pause menu's button does, and confirm presses it.
TEST(MenuFocus, GameSceneTakesFocusOnlyWhileTimeStands) {
  GameHarness h;
  h.load(game::menus::kGame);
  h.frames(40);
  press(h, Keys::kDown);
  EXPECT_EQ(focusOf(h).focused(), nullptr);
  h.engine.find("pauseParent")->getComponent<game::pauseParent>()->pause();
  h.frames(1);
  press(h, Keys::kDown);
  ASSERT_NE(focusOf(h).focused(), nullptr);
  EXPECT_EQ(focusOf(h).focused()->gameObject().name(), "menuButton");
  press(h, Keys::kConfirm);
  h.frames(2);
  EXPECT_EQ(h.engine.scenes().activeScene(), game::menus::kStartMenu);
}

// Played with keys, the revive panel opens with the focus on REVIVE (so
// confirm revives rather than tapping past it), and back gives it up.
TEST(MenuFocus, RevivePanelTakesTheFocusOnReviveAndBackGivesUp) {
  GameHarness h;
  h.load(game::menus::kGame);
  h.frames(40);
  press(h, Keys::kLeft);  // aiming with keys
  platform::GameObject* revive = h.engine.find("reviveCanvas/revivePanel");
  revive->setActive(true);  // what the end of the run does
  h.engine.time().setTimeScale(0.0f);
  h.frames(2);
  ASSERT_NE(focusOf(h).focused(), nullptr);
  EXPECT_EQ(focusOf(h).focused()->gameObject().name(), "videoButton");
  h.engine.input().back();
  h.frames(2);
  EXPECT_FALSE(revive->activeSelf());
  EXPECT_TRUE(h.engine.find("gameOverCanvas/gameOverPanel")->activeSelf());
}

// A press of the mouse or a finger hands the page back to the pointer: the
// key focus and its ring go, and the next arrow starts again from the edge.
TEST(MenuFocus, APointerPressDropsTheKeyFocus) {
  GameHarness h;
  h.load(game::menus::kUpgrades);
  h.frames(40);
  game::MenuFocus& focus = focusOf(h);
  press(h, Keys::kDown);
  ASSERT_NE(focus.focused(), nullptr);
  h.engine.input().fingerDown(0, {270.0f, 20.0f});  // the page's title: no button there
  h.frames(1);
  h.engine.input().fingerUp(0, {270.0f, 20.0f});
  h.frames(1);
  EXPECT_EQ(h.engine.scenes().activeScene(), game::menus::kUpgrades);
  EXPECT_EQ(focus.focused(), nullptr);
  EXPECT_FALSE(h.engine.find("focusRing")->activeSelf());
}

// The arrows' rule on a page of a few buttons (canvas pixels, y up): from the
// focus, the button that scores least by its distance along the direction
// plus twice its distance across it, among those within about 60 degrees
// (across at most twice along); nothing there, and the focus stays. With no
// focus, the first press comes in from the opposite edge's middle and takes
// the nearest button.
TEST(MenuFocus, ArrowsTakeTheNearestButtonInTheDirectionPressed) {
  struct Button {
    const char* name;
    platform::Vec2 at;
  };
  struct Case {
    const char* what;
    std::vector<Button> buttons;
    Keys::Key enter;               // the first press, from no focus: lands on "A"
    std::optional<Keys::Key> key;  // the press from A
    const char* want;
  };
  const Case cases[] = {
      // Up from A: B straight up scores 150; D scores 80 + 2 * 40 = 160;
      // E is nearer still but out of the cone (70 across, 30 along).
      {"up: along plus twice across",
       {{"A", {270, 100}}, {"B", {270, 250}}, {"D", {310, 180}}, {"E", {200, 130}}},
       Keys::kUp,
       Keys::kUp,
       "B"},
      // Right from A: E is the nearest but out of the cone; F straight on.
      {"right: only within the cone",
       {{"A", {100, 480}}, {"E", {130, 550}}, {"F", {400, 480}}},
       Keys::kRight,
       Keys::kRight,
       "F"},
      // At the cone's edge (across exactly twice along) a button still counts.
      {"left: the cone's edge is in",
       {{"A", {500, 480}}, {"G", {450, 580}}, {"H", {200, 480}}},
       Keys::kLeft,
       Keys::kLeft,
       "G"},
      // Down from A: a level button is not below; the focus stays.
      {"down: nothing below",
       {{"A", {270, 40}}, {"L", {100, 40}}, {"R", {440, 45}}},
       Keys::kUp,
       Keys::kDown,
       "A"},
      // In from the top edge's middle (270, 960): the nearest, not the topmost.
      {"in from the top",
       {{"A", {300, 900}}, {"T", {40, 940}}, {"M", {270, 500}}},
       Keys::kDown,
       std::nullopt,
       "A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameHarness h;
    h.engine.scenes().registerScene(9, [&c](platform::Engine& e) {
      for (const Button& b : c.buttons) {
        platform::GameObject& o = e.createObject(b.name);
        auto& w = o.addComponent<platform::Widget>();
        w.center = b.at;
        w.size = {40.0f, 30.0f};
        w.interactable = true;
        o.addComponent<platform::Button>();
      }
      e.createObject("menuFocus").addComponent<game::MenuFocus>();
    });
    h.load(9);
    h.frames(2);
    press(h, c.enter);
    ASSERT_NE(focusOf(h).focused(), nullptr);
    ASSERT_EQ(focusOf(h).focused()->gameObject().name(), "A");
    if (c.key) press(h, *c.key);
    ASSERT_NE(focusOf(h).focused(), nullptr);
    EXPECT_EQ(focusOf(h).focused()->gameObject().name(), c.want);
  }
}
