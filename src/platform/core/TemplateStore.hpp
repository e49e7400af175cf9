#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/GameObject.hpp"

namespace platform {

// Owns the templates (objects kept outside every scene) for the life of the
// engine, so a template reference held in game-wide state never dangles
// across scene loads. Templates are found by their unique key.
class TemplateStore {
 public:
  // Takes ownership; the key defaults to the object's name. Answers the stored
  // template. Adding a key twice is a programmer error.
  GameObject& add(std::unique_ptr<GameObject> object, std::string key = {});
  // nullptr when no template has the key.
  GameObject* find(std::string_view key);
  const GameObject* find(std::string_view key) const;
  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    std::string key;
    std::unique_ptr<GameObject> object;
  };
  std::vector<Entry> entries_;
};

}  // namespace platform
