/*
 * Drives the theme page through its buttons and checks that three places agree after a selection:
 * the marks lit in the two lists, the current keys in gameState(), and the save file. The page
 * takes its starting choice and best score from the save when it loads, so a test that needs a
 * certain profile saves it before open(). The last test goes through pointer input instead,
 * because it is about tiles that must ignore a press.
 */
#include <gtest/gtest.h>

#include <string>

#include "menus/Themes.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Widget.hpp"
#include "profile/Player.hpp"
#include "profile/SaveSystem.hpp"
#include "state/SkinKeys.hpp"
#include "support/GameHarness.hpp"

using game::gameState;
using game::Themes;
using testing_support::GameHarness;

namespace {

constexpr int kThemePage = 3;

// The helpers look up objects of the loaded page, so open() has to come before them. A second
// open() in the same test loads the page anew.
class ThemePage : public ::testing::Test {
 protected:
  void open() {
    h.load(kThemePage);
    h.frames(1);
  }
  Themes& themes() { return *h.all<Themes>().at(0); }
  platform::GameObject* list(const char* name) {
    return themes().gameObject().find(std::string("Panel/Objects/BallPanel/") + name);
  }
  // The key must name an item that has a mark, as the objects found are dereferenced straight
  // away.
  platform::Color mark(const char* listName, const std::string& key) {
    return list(listName)->find(key + "/selected")->getComponent<platform::Image>()->color;
  }
  // The keys of the list whose marks are lit.
  std::vector<std::string> marked(const char* listName) {
    std::vector<std::string> keys;
    // Children without a "selected" object are passed over. The keys come out in the order of the
    // children, which comparisons with more than one key rely on.
    for (const auto& item : list(listName)->children())
      if (auto* sel = item->find("selected"))
        if (sel->getComponent<platform::Image>()->color == Themes::kSelectedColour)
          keys.push_back(item->name());
    return keys;
  }
  // Calls the button directly, without pointer or frame, so the cover need not be waited out and
  // diamond skins can be chosen with no best score set up.
  void click(const char* listName, const std::string& key) {
    list(listName)->find(key)->getComponent<platform::Button>()->click();
  }

  GameHarness h;
};

using Keys = std::vector<std::string>;

}  // namespace

TEST_F(ThemePage, WithoutASaveFileTheDefaultsAreMarkedAndTheRestGrey) {
  open();
  EXPECT_EQ(marked("balls"), Keys{"greyBall"});
  EXPECT_EQ(marked("themes"), Keys{"colorful"});
  EXPECT_EQ(mark("balls", "whiteDiamond"), Themes::kClearedColour);
  EXPECT_EQ(list("balls")->children().size(), 22u);  // 20 skins and two captions
  for (const char* key : game::SkinKeys::kBallKeys) EXPECT_NE(list("balls")->find(key), nullptr);
}

// Each selection, through the page's own buttons: the key in the record and
// in the file, the old mark cleared, the new one lit, the other list untouched.
TEST_F(ThemePage, ASelectionMovesTheMarkAndIsSaved) {
  // balls and themes are the marks expected in both lists after the click. Each holds one key, so
  // element 0 is also what the record and the file must contain.
  struct Case {
    const char* list;
    const char* key;
    Keys balls, themes;
  };
  const Case cases[] = {
      {"balls", "redDiamond", {"redDiamond"}, {"colorful"}},
      {"themes", "wood", {"greyBall"}, {"wood"}},
      {"balls", "greyBall", {"greyBall"}, {"colorful"}},  // the current one stays marked
      {"themes", "colorful", {"greyBall"}, {"colorful"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // All cases share one harness, so the file and the record are cleared each time; otherwise the
    // wood case would open with redDiamond still chosen instead of greyBall.
    std::filesystem::remove(game::SaveSystem::path());
    gameState().reset();
    open();
    click(c.list, c.key);
    EXPECT_EQ(marked("balls"), c.balls);
    EXPECT_EQ(marked("themes"), c.themes);
    EXPECT_EQ(gameState().SceneTransition.currBall, c.balls[0]);
    EXPECT_EQ(gameState().SceneTransition.currTheme, c.themes[0]);
    ASSERT_TRUE(std::filesystem::exists(game::SaveSystem::path()));
    auto saved = game::SaveSystem::LoadPlayer();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->ballTheme, c.balls[0]);
    EXPECT_EQ(saved->squareTheme, c.themes[0]);
    // The next page opens with the saved choice.
    gameState().reset();
    // With the record reset, the marks on this page can only come from the file.
    open();
    EXPECT_EQ(marked("balls"), c.balls);
    EXPECT_EQ(marked("themes"), c.themes);
  }
}

TEST_F(ThemePage, EveryBallButtonSelectsItsOwnKey) {
  open();
  // The page is not reopened between clicks, so a single lit mark also shows that the previous one
  // was cleared.
  for (const char* key : game::SkinKeys::kBallKeys) {
    click("balls", key);
    EXPECT_EQ(gameState().SceneTransition.currBall, key);
    EXPECT_EQ(marked("balls"), Keys{key});
  }
  for (const char* key : {"white", "colorful", "red", "blue", "wood"}) {
    click("themes", key);
    EXPECT_EQ(gameState().SceneTransition.currTheme, key);
    EXPECT_EQ(marked("themes"), Keys{key});
  }
}

TEST_F(ThemePage, AKeyThatNamesNoItemIsStillReplacedSavedAndMarked) {
  open();
  gameState().SceneTransition.currBall = "goldBall";  // an edited save
  // The page lit greyBall when it opened. Selecting clears the mark of the key in the record, and
  // goldBall has none, so greyBall stays lit beside cyanBall.
  themes().selectCyanBall();
  EXPECT_EQ(gameState().SceneTransition.currBall, "cyanBall");
  EXPECT_EQ(marked("balls"), (Keys{"greyBall", "cyanBall"}));  // grey was never cleared
  EXPECT_EQ(game::SaveSystem::LoadPlayer()->ballTheme, "cyanBall");
}

TEST_F(ThemePage, TabsShowOneListAtATime) {
  open();
  EXPECT_TRUE(list("balls")->activeSelf());
  EXPECT_FALSE(list("themes")->activeSelf());
  h.engine.find("themeTab")->getComponent<platform::Button>()->click();
  EXPECT_FALSE(list("balls")->activeSelf());
  EXPECT_TRUE(list("themes")->activeSelf());
  themes().ballPage();
  EXPECT_TRUE(list("balls")->activeSelf());
  EXPECT_FALSE(list("themes")->activeSelf());
}

TEST_F(ThemePage, TheCoverShownAtLoadGoesAfterHalfASecondOfGameTime) {
  open();
  auto* cover = h.engine.find("fadeCanvas/panelFadeTransition");
  ASSERT_NE(cover, nullptr);
  EXPECT_TRUE(cover->activeSelf());
  // With the frame in open() this makes 29, or 0.48 s, just short of the half second; two more
  // make 31, or 0.52 s.
  h.frames(28);
  EXPECT_TRUE(cover->activeSelf());
  h.frames(2);
  EXPECT_FALSE(cover->activeSelf());
}

// The diamond skins open with the best score: a goal reached (or equalled)
// switches its tile on, the others stay off, show how far the best score has
// come, and ignore a press.
TEST_F(ThemePage, DiamondSkinsOpenWithTheBestScore) {
  game::Player saved;
  saved.highscore = 1000;
  game::SaveSystem::SavePlayer(saved);
  open();
  h.frames(40);  // past the cover
  struct Case {
    const char* key;
    bool open;
    const char* goal;
  };
  // The label caps the best score at the goal and writes thousands as K: 1000 against 250 gives
  // 250/250, against 2000 gives 1K/2K. purpleDiamond is the equalled goal. greyBall has none, so
  // its label is not looked up.
  const Case cases[] = {
      {"greyDiamond", true, "250/250"},  {"redDiamond", true, "500/500"},
      {"purpleDiamond", true, "1K/1K"},  {"yellowDiamond", false, "1K/2K"},
      {"whiteDiamond", false, "1K/25K"}, {"greyBall", true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    platform::GameObject* tile = list("balls")->find(c.key);
    EXPECT_EQ(tile->getComponent<platform::Button>()->enabled(), c.open);
    if (c.goal) {
      EXPECT_EQ(tile->find("goal")->getComponent<platform::Label>()->text, c.goal);
    }
  }
  // Presses through the event system: a locked tile selects nothing, an
  // open one selects itself.
  auto press = [&](const char* key) {
    const platform::Vec2 at = list("balls")->find(key)->getComponent<platform::Widget>()->center;
    h.engine.input().fingerDown(0, at);
    h.frames(1);
    h.engine.input().fingerUp(0, at);
    h.frames(1);
  };
  press("yellowDiamond");
  EXPECT_EQ(gameState().SceneTransition.currBall, "greyBall");
  // The same press on an open tile does select, which shows that the locked one was reached and
  // ignored rather than missed.
  press("redDiamond");
  EXPECT_EQ(gameState().SceneTransition.currBall, "redDiamond");
}
