#include <gtest/gtest.h>

#include <string>

#include "menus/SceneIndex.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/ui/Label.hpp"
#include "support/GameHarness.hpp"

namespace {

// The smallest capital a caption may have, in pixels of the 540-pixel-wide
// reference canvas: 10 CSS pixels on a 390-pixel-wide phone.
constexpr float kMinCapHeight = 14.0f;  // not PageChrome::kSmallestCaption: the rule, not its use

std::string pathOf(const platform::GameObject& o) {
  std::string path = o.name();
  for (const platform::GameObject* p = o.parent(); p; p = p->parent())
    path = p->name() + "/" + path;
  return path;
}

}  // namespace

// Every caption and label of every page, panel and the head-up strip, shown
// or not yet, is readable on a phone. (The numbers on the shapes are world
// text sized to their shape, not labels.)
TEST(CaptionSize, EveryLabelOfEveryScene) {
  for (int scene = 0; scene <= game::menus::kLastScene; ++scene) {
    testing_support::GameHarness h;
    h.load(scene);
    h.frames(2);
    for (const platform::Label* label : h.all<platform::Label>())
      EXPECT_GE(label->size, kMinCapHeight)
          << "scene " << scene << ": " << pathOf(label->gameObject()) << " \"" << label->text
          << "\"";
  }
}
