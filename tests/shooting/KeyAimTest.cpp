#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/GameObject.hpp"
#include "platform/input/Input.hpp"
#include "run/pauseParent.hpp"
#include "shooting/KeyAim.hpp"
#include "support/GameHarness.hpp"

using platform::Keys;
using testing_support::GameHarness;

namespace {

struct Field {
  GameHarness h;
  platform::GameObject* line = nullptr;
  Keys& keys = h.engine.input().keys();

  Field() {
    h.load(1);
    h.frames(40);  // past the fade-in; the pointer rests at the centre: straight up
    line = h.engine.find("aimLine");
  }
  float angle() const { return line->rotation(); }
};

}  // namespace

// The right key turns the aim clockwise, slowly at first and faster while
// held, never past the lowest angle; the left key turns it back.
TEST(KeyAim, KeysTurnTheAimWithAcceleration) {
  Field f;
  EXPECT_NEAR(f.angle(), 90.0f, 0.5f);
  f.keys.down(Keys::kRight);
  const float a0 = f.angle();
  f.h.frames(15);
  const float a1 = f.angle();
  f.h.frames(15);
  const float a2 = f.angle();
  EXPECT_LT(a1, a0);
  EXPECT_GT(a1 - a2, (a0 - a1) * 1.5f) << "the second quarter second turns faster";
  f.h.frames(240);
  EXPECT_GT(f.angle(), 5.0f) << "the aim stops at its lowest angle";
  EXPECT_LT(f.angle(), 12.0f);
  f.keys.up(Keys::kRight);
  f.keys.down(Keys::kLeft);
  f.h.frames(30);
  EXPECT_GT(f.angle(), 12.0f);
}

// The stick turns at a rate that follows how far it is pushed; a centred
// stick (inside the dead zone) leaves the aim alone; paused, nothing turns.
TEST(KeyAim, StickTurnsTheAimAndPauseStopsIt) {
  Field f;
  f.keys.setAimAxis(0.1f);  // dead zone
  f.h.frames(20);
  EXPECT_NEAR(f.angle(), 90.0f, 0.5f);
  f.keys.setAimAxis(-1.0f);  // full left
  f.h.frames(31);
  EXPECT_NEAR(f.angle(), 90.0f + 150.0f * 0.5f, 4.0f);
  f.h.engine.find("pauseParent")->getComponent<game::pauseParent>()->pause();
  f.h.frames(2);
  const float paused = f.angle();
  f.keys.setAimAxis(1.0f);
  f.h.frames(30);
  EXPECT_EQ(f.angle(), paused);
}

// Held, a key turns at 45 degrees a second at first, 210 more each second
// held, at most 150; released, the next press starts slow again. The aim
// never goes below 8 degrees.
TEST(KeyAim, TheTurnRateRampsFromItsStartToItsCap) {
  Field f;
  const game::KeyAim* aim = f.h.engine.find("Main Camera")->getComponent<game::KeyAim>();
  ASSERT_NE(aim, nullptr);
  const float dt = 1.0f / 60.0f;
  // Degrees turned over n frames of a key held from rest.
  auto turned = [dt](int n) {
    float sum = 0.0f;
    for (int k = 0; k < n; ++k) sum += std::min(45.0f + 210.0f * dt * k, 150.0f) * dt;
    return sum;
  };
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    f.keys.down(Keys::kRight);
    f.h.frames(1);
    const float start = aim->angle() + 45.0f * dt;
    f.h.frames(35);  // 0.6 s held: the ramp reaches 150 at 0.5 s
    EXPECT_NEAR(start - aim->angle(), turned(36), 0.05f);
    f.keys.up(Keys::kRight);
    f.h.frames(2);
    f.keys.down(Keys::kLeft);
    f.h.frames(36);
    f.keys.up(Keys::kLeft);
    f.h.frames(2);
  }
  f.keys.down(Keys::kRight);
  f.h.frames(240);
  EXPECT_EQ(aim->angle(), 8.0f);
  EXPECT_NEAR(f.angle(), 8.0f, 0.5f) << "the aim line follows";
}
