/*
 * Checks when an Engine runs each step of its components, and how its object tree and screen size
 * behave. Where order matters, Recorder components share a journal of strings and add entries such
 * as "a.awake" or "a.update"; the test drives the engine with loadSceneNow() and frame(), then
 * reads the journal. Loading a scene directly runs awake and start at once, whereas a requested
 * scene change or a destroy waits for the end of the frame. The last tests use no journal and look
 * at lookup, transforms and screen size directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <type_traits>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Engine.hpp"
#include "support/Recorder.hpp"

using platform::Engine;
using platform::GameObject;
using testing_support::Recorder;

namespace {

int countOf(const std::vector<std::string>& j, const std::string& entry) {
  return static_cast<int>(std::count(j.begin(), j.end(), entry));
}

// A missing entry answers -1, which is below every real place. A "comes before" check therefore
// means something only when its first entry is known to be in the journal.
long indexOf(const std::vector<std::string>& j, const std::string& entry) {
  auto it = std::find(j.begin(), j.end(), entry);
  return it == j.end() ? -1 : it - j.begin();
}

// Spawns an object with a Recorder from its start step.
class Spawner : public platform::ComponentBase<Spawner> {
 public:
  Spawner(std::vector<std::string>* journal) : journal_(journal) {}
  void start() override {
    // Runs while the engine is itself calling start steps, so the new object arrives in the middle
    // of that pass.
    engine().createObject("spawned").addComponent<Recorder>(journal_, "spawned");
  }
  std::vector<std::string>* journal_;
};

}  // namespace

TEST(EngineLifecycle, SceneLoadRunsEveryAwakeBeforeAnyStartAndStartOnceBeforeFrames) {
  // Declared before the engine, so it is destroyed after it: the components write through its
  // address.
  std::vector<std::string> j;
  Engine engine;
  engine.scenes().registerScene(1, [&](Engine& e) {
    e.createObject("a").addComponent<Recorder>(&j, "a");
    auto& b = e.createObject("b");
    b.addComponent<Recorder>(&j, "b");
    // A child of b, so the order is checked for nested objects as well as roots.
    e.createObject("c", &b).addComponent<Recorder>(&j, "c");
  });
  engine.loadSceneNow(1);
  // Three awakes and three starts: loading runs both steps but no update.
  ASSERT_EQ(j.size(), 6u);
  for (const char* l : {"a", "b", "c"}) {
    EXPECT_LT(indexOf(j, std::string(l) + ".awake"), indexOf(j, "a.start"));
    EXPECT_LT(indexOf(j, std::string(l) + ".awake"), indexOf(j, "c.start"));
  }
  engine.frame(1.0f / 60);
  engine.frame(1.0f / 60);
  EXPECT_EQ(countOf(j, "a.start"), 1);
  EXPECT_EQ(countOf(j, "c.update"), 2);
}

TEST(EngineLifecycle, UpdatesRunAtTimeScaleZeroButFixedStepsDoNot) {
  std::vector<std::string> j;
  Engine engine;
  engine.scenes().registerScene(
      0, [&](Engine& e) { e.createObject("a").addComponent<Recorder>(&j, "a"); });
  engine.loadSceneNow(0);
  engine.time().setTimeScale(0.0f);
  // Half a second of real time in ten frames. Updates follow frames, while fixed steps and time()
  // follow scaled time, which stands still.
  for (int i = 0; i < 10; ++i) engine.frame(0.05f);
  EXPECT_EQ(countOf(j, "a.update"), 10);
  EXPECT_EQ(countOf(j, "a.fixed"), 0);
  EXPECT_FLOAT_EQ(engine.time().time(), 0.0f);
  engine.time().setTimeScale(1.0f);
  engine.frame(0.05f);  // 2.5 steps of 0.02: two now, the rest carried
  EXPECT_EQ(countOf(j, "a.fixed"), 2);
  // The carried 0.01 and the new 0.05 make 0.06, which is three steps of 0.02, so the total goes
  // from 2 to 5.
  engine.frame(0.05f);
  EXPECT_EQ(countOf(j, "a.fixed"), 5);
}

TEST(EngineLifecycle, ObjectSpawnedInStartActsFromTheNextFrame) {
  std::vector<std::string> j;
  Engine engine;
  engine.scenes().registerScene(0,
                                [&](Engine& e) { e.createObject("s").addComponent<Spawner>(&j); });
  engine.loadSceneNow(0);
  // The spawned object wakes within the load, but its start is held for the next frame, where its
  // first update follows directly.
  EXPECT_EQ(j, (std::vector<std::string>{"spawned.awake"}));
  engine.frame(0.01f);
  EXPECT_EQ(j, (std::vector<std::string>{"spawned.awake", "spawned.start", "spawned.update"}));
}

TEST(EngineLifecycle, DestroyIsDeferredToTheEndOfTheFrameAndTakesChildren) {
  std::vector<std::string> j;
  Engine engine;
  engine.scenes().registerScene(0, [](Engine&) {});
  engine.loadSceneNow(0);
  GameObject& parent = engine.createObject("parent");
  GameObject& child = engine.createObject("child", &parent);
  // Handles turn false once their object is gone, so they can be asked after the frame, when the
  // references above must no longer be used.
  auto parentHandle = parent.handle();
  auto childHandle = child.handle();
  engine.destroy(parent);
  EXPECT_TRUE(parentHandle);                        // still there until the frame ends
  EXPECT_EQ(engine.find("parent/child"), nullptr);  // pending objects are not found
  engine.frame(0.01f);
  EXPECT_FALSE(parentHandle);
  EXPECT_FALSE(childHandle);
  EXPECT_TRUE(engine.roots().empty());
}

TEST(EngineLifecycle, InactiveObjectWaitsForActivationAndDisabledComponentForEnable) {
  std::vector<std::string> j;
  Engine engine;
  engine.scenes().registerScene(0, [](Engine&) {});
  engine.loadSceneNow(0);
  GameObject& off = engine.createObject("off");
  // Switched off before the component is added, so not even awake runs until activation.
  off.setActive(false);
  off.addComponent<Recorder>(&j, "off");
  auto& disabled = engine.createObject("dis").addComponent<Recorder>(&j, "dis");
  // Disabling a component holds back its start and update but not its awake, which is why
  // "dis.awake" is the one entry after the frame.
  disabled.setEnabled(false);
  engine.frame(0.01f);
  EXPECT_EQ(j, (std::vector<std::string>{"dis.awake"}));
  j.clear();
  off.setActive(true);
  disabled.setEnabled(true);
  EXPECT_EQ(j, (std::vector<std::string>{"off.awake"}));  // creation step on activation
  engine.frame(0.01f);
  EXPECT_EQ(countOf(j, "off.awake"), 1);
  EXPECT_EQ(countOf(j, "off.start"), 1);
  EXPECT_EQ(countOf(j, "dis.start"), 1);
  EXPECT_EQ(countOf(j, "dis.update"), 1);
}

// A panel built with its components and then switched off (a pause menu, a
// revive panel) wakes and starts when it is first shown, and runs from then.
TEST(EngineLifecycle, ObjectSwitchedOffDuringTheBuildStartsWhenShown) {
  std::vector<std::string> j;
  Engine engine;
  GameObject* panel = nullptr;
  engine.scenes().registerScene(1, [&](Engine& e) {
    panel = &e.createObject("panel");
    panel->addComponent<Recorder>(&j, "panel");
    // The component was added while the panel was active, but awake waits until the scene is
    // built. Switching off before the builder returns therefore leaves the journal empty.
    panel->setActive(false);
  });
  engine.loadSceneNow(1);
  engine.frame(0.01f);
  EXPECT_TRUE(j.empty());
  panel->setActive(true);
  engine.frame(0.01f);
  EXPECT_EQ(j, (std::vector<std::string>{"panel.awake", "panel.start", "panel.update"}));
  // Off and on again between two frames: start is not repeated, and the next frame brings just one
  // more update.
  panel->setActive(false);
  panel->setActive(true);
  engine.frame(0.01f);
  EXPECT_EQ(countOf(j, "panel.start"), 1);
  EXPECT_EQ(countOf(j, "panel.update"), 2);
}

TEST(EngineLifecycle, SceneLoadHappensAtTheEndOfTheFrameAndEndsTheOldObjects) {
  std::vector<std::string> j;
  Engine engine;
  engine.scenes().registerScene(
      0, [&](Engine& e) { e.createObject("old").addComponent<Recorder>(&j, "old"); });
  engine.scenes().registerScene(
      1, [&](Engine& e) { e.createObject("new").addComponent<Recorder>(&j, "new"); });
  engine.loadSceneNow(0);
  auto old = engine.find("old")->handle();
  j.clear();
  // Only a request: the old scene still gets its update in the coming frame. The new objects then
  // wake and start in that same frame, but their first update is left to the next one.
  engine.scenes().load(1);
  engine.frame(0.01f);
  EXPECT_EQ(j, (std::vector<std::string>{"old.update", "new.awake", "new.start"}));
  EXPECT_FALSE(old);
  EXPECT_EQ(engine.scenes().activeScene(), 1);
}

TEST(GameObjectTree, FindWalksNamedChildrenAndTransformsCompose) {
  Engine engine;
  GameObject& a = engine.createObject("a");
  GameObject& b = engine.createObject("b", &a);
  GameObject& c = engine.createObject("c", &b);
  EXPECT_EQ(a.find("b/c"), &c);
  EXPECT_EQ(engine.find("a/b/c"), &c);
  // A const engine finds and walks the same objects but cannot change them.
  const Engine& view = engine;
  static_assert(std::is_same_v<decltype(view.find("a")), const GameObject*>);
  EXPECT_EQ(view.find("a/b/c"), &c);
  std::vector<const GameObject*> walked;
  // The walk visits a parent before its children.
  view.forEachObject([&](const GameObject& o) { walked.push_back(&o); });
  EXPECT_EQ(walked, (std::vector<const GameObject*>{&a, &b, &c}));
  // A path starts at the direct children, so a grandchild isn't found by its bare name.
  EXPECT_EQ(a.find("c"), nullptr);
  EXPECT_EQ(a.find("b/x"), nullptr);

  // Worked through: b's local (1, 0) turned by 90 degrees is (0, 1), and adding a's (1, 2) gives
  // (1, 3).
  a.setPosition({1, 2, 0});
  a.setRotation(90);
  b.setLocalPosition({1, 0, 0});
  const auto p = b.position();
  EXPECT_NEAR(p.x, 1.0f, 1e-5f);
  EXPECT_NEAR(p.y, 3.0f, 1e-5f);
  // A world position set under a moved and turned parent has to be converted to a local one.
  // Reading it back tests both directions of that conversion.
  c.setPosition({0, 0, 0});
  const auto back = c.position();
  EXPECT_NEAR(back.x, 0.0f, 1e-5f);
  EXPECT_NEAR(back.y, 0.0f, 1e-5f);
}

// A window that reports less than a pixel either way (minimised) leaves the
// screen as it was: a recorded run never carries a size its reader refuses.
TEST(EngineScreen, ASizeUnderOnePixelKeepsTheLastOne) {
  Engine engine;
  engine.setCanvasSize({540.0f, 960.0f});
  EXPECT_EQ(engine.screenSize().x, 540.0f) << "the canvas until a front end gives a size";
  engine.setScreenSize({1080.0f, 1920.0f});
  // One bad side is enough to refuse the whole size: zero, a fraction below one and a negative
  // each come with a good 800 on the other side.
  for (platform::Vec2 bad : {platform::Vec2{0.0f, 0.0f}, platform::Vec2{0.0f, 800.0f},
                             platform::Vec2{800.0f, 0.5f}, platform::Vec2{-3.0f, 800.0f}}) {
    engine.setScreenSize(bad);
    EXPECT_EQ(engine.screenSize().x, 1080.0f) << bad.x << " x " << bad.y;
    EXPECT_EQ(engine.screenSize().y, 1920.0f) << bad.x << " x " << bad.y;
  }
  // Exactly one pixel is accepted, so the limit belongs to the valid sizes.
  engine.setScreenSize({1.0f, 1.0f});
  EXPECT_EQ(engine.screenSize().x, 1.0f);
}
