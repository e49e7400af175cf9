#pragma once

#include <string_view>

namespace platform {
class GameObject;
class TemplateStore;
}  // namespace platform

namespace scenes {

// The sixteen shape templates of the game scene: sprite, collider, kinematic
// body, Shape component, the "ShapeText" label, the "onHitAnimation" flash
// child and the destruction animation. Made once per template store.
class ShapeTemplates {
 public:
  static void ensure(platform::TemplateStore& store);
  // Templates are keyed by their field names in the spawner ("Square", ...).
  static platform::GameObject* get(platform::TemplateStore& store, std::string_view key);
};

}  // namespace scenes
