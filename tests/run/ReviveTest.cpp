#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/render/ParticleBurst.hpp"
#include "run/ReviveScreen.hpp"
#include "scenes/ExplosionTemplates.hpp"
#include "scenes/ShapeTemplates.hpp"
#include "shapes/Shape.hpp"
#include "shooting/Target.hpp"
#include "shooting/TargetLeft.hpp"
#include "shooting/TargetRight.hpp"
#include "support/GameHarness.hpp"
#include "support/LogCapture.hpp"

using game::gameState;
using testing_support::GameHarness;
using testing_support::LogCapture;

namespace {

struct Field {
  GameHarness h;
  game::ReviveScreen* screen = nullptr;
  platform::GameObject* panel = nullptr;

  Field() {
    h.load(1);
    h.frames(40);  // past the fade-in cover
    // Only the shapes a test places: the spawner's rows move out of reach.
    h.engine.forEachObject([](platform::GameObject& o) {
      if (o.getComponent<game::Shape>()) o.setPosition({0.0f, 4.6f, 0.0f});
    });
    panel = h.engine.find("reviveCanvas/revivePanel");
    screen = panel->getComponent<game::ReviveScreen>();
    panel->setActive(true);
  }
  platform::GameObject& place(const char* key, float y) {
    platform::GameObject& o =
        h.engine.instantiate(*scenes::ShapeTemplates::get(h.engine.templates(), key));
    o.setPosition({1.0f, y, 0.0f});
    // The spawner gives each shape its theme's explosions.
    auto* shape = o.getComponent<game::Shape>();
    shape->explosion = scenes::ExplosionTemplates::small(h.engine.templates(), 0);
    shape->largeExplosion = scenes::ExplosionTemplates::large(h.engine.templates(), 0);
    return o;
  }
  std::vector<platform::GameObject*> bursts() {
    std::vector<platform::GameObject*> all;
    h.engine.forEachObject([&](platform::GameObject& o) {
      if (o.getComponent<platform::ParticleBurst>() && !o.destroyPending()) all.push_back(&o);
    });
    return all;
  }
  int explosions() { return static_cast<int>(bursts().size()); }
};

}  // namespace

// Everything tagged at or below 4.0 goes: shapes with their explosion, the
// large shape with the large one, power-ups without any.
TEST(Revive, ClearsTheLowerFieldAndLetsTheRunGoOn) {
  struct Case {
    const char* key;
    float y;
    bool removed;
    int explosions;
  };
  const Case cases[] = {
      {"Square", 4.0f, true, 1},      {"Square", 4.01f, false, 0},    {"Circle", -1.0f, true, 1},
      {"SquareMoney", 0.0f, true, 1}, {"LargeSquare", 1.0f, true, 1}, {"freeze", 2.0f, true, 0},
      {"powerBall", 2.0f, true, 0},   {"speed", 2.0f, true, 0},
  };
  for (const Case& c : cases) {
    Field f;
    platform::GameObject& shape = f.place(c.key, c.y);
    auto handle = shape.handle();
    const int before = f.explosions();
    // The end of a run: time stopped, shooters off, descent off.
    f.h.engine.time().setTimeScale(0.0f);
    auto* cam = f.h.engine.find("Main Camera");
    cam->getComponent<game::Target>()->setEnabled(false);
    cam->getComponent<game::TargetLeft>()->setEnabled(false);
    cam->getComponent<game::TargetRight>()->setEnabled(false);
    gameState().Shape.moveDownEndGame = false;

    const std::vector<platform::GameObject*> earlier = f.bursts();
    f.screen->revive();
    EXPECT_EQ(shape.destroyPending(), c.removed) << c.key << " at " << c.y;
    EXPECT_EQ(f.explosions() - before, c.explosions) << c.key;
    // The burst stands where the shape stood, in front of the field, and is
    // the large one for the large shape.
    for (platform::GameObject* b : f.bursts()) {
      if (std::find(earlier.begin(), earlier.end(), b) != earlier.end()) continue;
      const platform::Vec3 p = b->position();
      EXPECT_EQ(p.x, 1.0f) << c.key;
      EXPECT_EQ(p.y, c.y) << c.key;
      EXPECT_FLOAT_EQ(p.z, game::ReviveScreen::kExplosionZ) << c.key;
      const bool large = std::string(c.key) == "LargeSquare";
      EXPECT_EQ(b->name(), (large ? scenes::ExplosionTemplates::large(f.h.engine.templates(), 0)
                                  : scenes::ExplosionTemplates::small(f.h.engine.templates(), 0))
                               ->name())
          << c.key;
    }
    EXPECT_EQ(f.h.engine.time().timeScale(), 1.0f);
    EXPECT_TRUE(cam->getComponent<game::Target>()->enabled());
    EXPECT_TRUE(cam->getComponent<game::TargetLeft>()->enabled());
    EXPECT_TRUE(cam->getComponent<game::TargetRight>()->enabled());
    EXPECT_TRUE(gameState().Shape.moveDownEndGame);
    EXPECT_FALSE(f.panel->activeSelf());
    f.h.frames(1);
    EXPECT_EQ(handle.get() == nullptr, c.removed);
  }
}

// Giving up: a fresh touch 0 off the selected widgets shows the game-over
// panel; a press on the video button, a second finger or a held finger do not.
TEST(Revive, OnlyAFreshFirstTouchOffTheWidgetsGivesUp) {
  const platform::Vec2 video{270.0f, 480.0f}, empty{270.0f, 800.0f};
  {
    Field f;
    LogCapture log;
    f.h.engine.input().fingerDown(0, video);
    f.h.frames(1);
    EXPECT_TRUE(log.contains("Hit UI, Ignore Touch"));
    EXPECT_TRUE(f.panel->activeSelf());
    f.h.engine.input().fingerDown(1, empty);
    f.h.frames(1);
    f.h.engine.input().fingerMove(0, empty);
    f.h.frames(1);
    EXPECT_TRUE(f.panel->activeSelf());
  }
  {
    Field f;
    LogCapture log;
    f.h.engine.input().fingerDown(0, empty);
    f.h.frames(1);
    EXPECT_TRUE(log.contains("Handle Touch"));
    EXPECT_FALSE(f.panel->activeSelf());
    EXPECT_TRUE(f.h.engine.find("gameOverCanvas/gameOverPanel")->activeSelf());
  }
  {
    // Over a widget while nothing is selected counts as off the widgets.
    Field f;
    f.h.engine.input().fingerDown(0, video);
    f.h.frames(1);
    f.h.engine.eventSystem().clearSelection();
    EXPECT_FALSE(f.screen->IsPointerOverGameObject(0));
  }
}
