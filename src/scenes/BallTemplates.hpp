#pragma once

#include "state/SkinKeys.hpp"

namespace platform {
class GameObject;
class TemplateStore;
}  // namespace platform

namespace scenes {

// The 20 ball skins and their 20 power balls, in skin order: ten colours,
// round (0..9) and diamond (10..19). A power ball is larger, with a hot
// glowing ring. Each is a fast-path dynamic circle on the ball layer, tagged
// "ball", with BallMovement.
class BallTemplates {
 public:
  static constexpr int kSkins = game::SkinKeys::kBalls;
  static void ensure(platform::TemplateStore& store);
  static platform::GameObject* ball(platform::TemplateStore& store, int skin);
  static platform::GameObject* powerBall(platform::TemplateStore& store, int skin);
};

}  // namespace scenes
