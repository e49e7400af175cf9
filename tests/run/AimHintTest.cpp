#include <gtest/gtest.h>

#include "platform/core/GameObject.hpp"
#include "platform/ui/Image.hpp"
#include "profile/SettingsFile.hpp"
#include "support/GameHarness.hpp"

using testing_support::GameHarness;

namespace {

bool shown(GameHarness& h) {
  const platform::GameObject* o = h.engine.find("aimHint");
  return o && o->activeInHierarchy();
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
