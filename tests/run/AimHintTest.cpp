#include <gtest/gtest.h>

#include <cmath>

#include "menus/SceneIndex.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Widget.hpp"
#include "profile/SettingsFile.hpp"
#include "support/GameHarness.hpp"

using testing_support::GameHarness;

namespace {

bool shown(GameHarness& h) {
  const platform::GameObject* o = h.engine.find("aimHint");
  return o && o->activeInHierarchy();
}

// Canvas rectangles overlap.
bool overlap(const platform::Widget& a, const platform::Widget& b) {
  return std::abs(a.center.x - b.center.x) * 2.0f < a.size.x + b.size.x &&
         std::abs(a.center.y - b.center.y) * 2.0f < a.size.y + b.size.y;
}

const platform::Widget* widgetNamed(GameHarness& h, const char* name) {
  for (platform::Widget* w : h.all<platform::Widget>())
    if (w->gameObject().name() == name) return w;
  return nullptr;
}

}  // namespace

// A fresh profile sees the hint until the first aim; the settings file then
// remembers it and the next run starts without it. Small pointer jitter does
// not count as aiming.
TEST(AimHint, ShownOnAFreshProfileUntilTheFirstAimThenNeverAgain) {
  GameHarness h;
  h.load(1);
  h.frames(30);
  ASSERT_TRUE(shown(h));
  h.engine.input().mouseMove({280.0f, 485.0f});
  h.frames(30);
  EXPECT_TRUE(shown(h)) << "a jitter is not an aim";
  EXPECT_FALSE(game::SettingsFile::read().aimHintShown);

  h.engine.input().mouseMove({380.0f, 500.0f});
  h.frames(2);
  EXPECT_TRUE(game::SettingsFile::read().aimHintShown);
  h.frames(40);  // faded out
  EXPECT_FALSE(shown(h));

  h.load(1);
  h.frames(2);
  EXPECT_FALSE(shown(h));
}

// A first run started from the start menu's PLAY shows the hint too (the
// press that started it, lifting in the run's first frame, is no aim), in the
// words of what pressed it.
TEST(AimHint, ARunStartedFromPlayShowsItInTheWordsOfTheDevice) {
  struct Case {
    bool finger;
    const char* words;
  };
  for (const Case c : {Case{true, "Drag to aim"}, Case{false, "Move to aim"}}) {
    GameHarness h;
    h.load(game::menus::kStartMenu);
    h.frames(40);  // past the page's cover
    const platform::Vec2 play{270.0f, 960.0f - 584.0f};
    if (c.finger) {
      h.tap(play);
    } else {
      h.engine.input().mouseDown(play);
      h.frames(1);
      h.engine.input().mouseUp(play);
      h.frames(1);
    }
    for (int i = 0; i < 120 && h.engine.scenes().activeScene() != game::menus::kGame; ++i)
      h.frames(1);
    ASSERT_EQ(h.engine.scenes().activeScene(), game::menus::kGame) << c.words;
    h.frames(10);
    EXPECT_TRUE(shown(h)) << c.words;
    EXPECT_EQ(h.engine.find("aimHint/text")->getComponent<platform::Label>()->text, c.words);
  }
}

// Wherever the last page left the pointer (the PLAY disc, over the words,
// over the ball count), the swaying hand covers neither the words nor the
// ball count: it sways on the held aim, above the words.
TEST(AimHint, TheHandCoversNeitherTheWordsNorTheBallCount) {
  for (const platform::Vec2 pointer :
       {platform::Vec2{270.0f, 376.0f}, platform::Vec2{270.0f, 300.0f},
        platform::Vec2{270.0f, 62.0f}, platform::Vec2{90.0f, 20.0f}}) {
    SCOPED_TRACE(testing::Message() << pointer.x << "," << pointer.y);
    GameHarness h;
    h.engine.input().mouseMove(pointer);
    h.frames(1);
    h.load(1);
    const platform::Widget* words = h.engine.find("aimHint/text")->getComponent<platform::Widget>();
    const platform::Widget* balls = widgetNamed(h, "ballCount");
    ASSERT_TRUE(words && balls);
    for (int frame = 0; frame < 90; ++frame) {  // a whole sway
      h.frames(1);
      ASSERT_TRUE(shown(h));
      for (const char* part : {"aimHint/hand", "aimHint/hand/palm", "aimHint/hand/thumb"}) {
        const platform::Widget* w = h.engine.find(part)->getComponent<platform::Widget>();
        ASSERT_NE(w, nullptr) << part;
        EXPECT_FALSE(overlap(*w, *words)) << part << " over the words, frame " << frame;
        EXPECT_FALSE(overlap(*w, *balls)) << part << " over the ball count, frame " << frame;
      }
    }
  }
}

// The cover fades out over its half second instead of holding and cutting.
TEST(CoverFade, TheCoverFadesOutOverItsHalfSecond) {
  GameHarness h;
  h.load(0);
  platform::GameObject* cover = h.engine.find("fadeCanvas/panelFadeTransition");
  ASSERT_NE(cover, nullptr);
  const auto* image = cover->getComponent<platform::Image>();
  h.frames(1);
  EXPECT_GT(image->color.a, 0.9f);
  h.frames(14);  // a quarter second
  EXPECT_LT(image->color.a, 0.5f);
  EXPECT_GT(image->color.a, 0.05f);
  h.frames(20);
  EXPECT_FALSE(cover->activeInHierarchy());
}
