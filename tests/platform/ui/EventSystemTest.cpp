/*
 * Presses a point covered by two buttons and checks which of them counts the click, with their
 * Images switched on or off. Each round builds its own Engine with an empty scene 0, so the
 * counters start afresh, and then drives input and frames in turn: the finger goes down, a frame
 * runs, the finger goes up, a second frame runs, and the counters are read after that.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Widget.hpp"

using platform::Engine;
using platform::GameObject;
using platform::Vec2;

namespace {

constexpr Vec2 kAt{270.0f, 480.0f};

GameObject& button(Engine& e, const char* name, int order, bool withImage) {
  GameObject& o = e.createObject(name);
  auto& w = o.addComponent<platform::Widget>();
  w.center = kAt;
  w.size = {100.0f, 100.0f};
  w.order = order;
  w.interactable = true;
  o.addComponent<platform::Button>();
  if (withImage) o.addComponent<platform::Image>();
  return o;
}

int clicks(GameObject& o) { return o.getComponent<platform::Button>()->clicks; }

}  // namespace

// Two buttons in one place take turns by switching their Images: a press
// reaches the one whose Image is on, whatever the draw order; a button that
// never had an Image is pressed as before.
TEST(EventSystem, AButtonWithItsImageSwitchedOffIsNotPressed) {
  struct Case {
    bool lowerOn, upperOn;
    int lowerClicks, upperClicks;
  };
  const Case cases[] = {
      {true, true, 0, 1},
      {true, false, 1, 0},
      {false, true, 0, 1},
      {false, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lowerOn << c.upperOn);
    Engine e;
    e.scenes().registerScene(0, [](Engine&) {});
    e.loadSceneNow(0);
    // Both widgets are centred on kAt with the same size, so the order alone ranks them: with both
    // Images on, upper at 2 takes the click from lower at 1.
    GameObject& lower = button(e, "lower", 1, true);
    GameObject& upper = button(e, "upper", 2, true);
    lower.getComponent<platform::Image>()->setEnabled(c.lowerOn);
    upper.getComponent<platform::Image>()->setEnabled(c.upperOn);
    e.input().fingerDown(0, kAt);
    e.frame(1.0f / 60);
    EXPECT_EQ(e.eventSystem().pointerOverWidget(0), c.lowerOn || c.upperOn);
    e.input().fingerUp(0, kAt);
    e.frame(1.0f / 60);
    EXPECT_EQ(clicks(lower), c.lowerClicks);
    EXPECT_EQ(clicks(upper), c.upperClicks);
  }
  Engine e;
  e.scenes().registerScene(0, [](Engine&) {});
  e.loadSceneNow(0);
  GameObject& bare = button(e, "bare", 1, false);
  e.input().fingerDown(0, kAt);
  e.frame(1.0f / 60);
  e.input().fingerUp(0, kAt);
  e.frame(1.0f / 60);
  EXPECT_EQ(clicks(bare), 1);
}
