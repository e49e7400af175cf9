/*
 * Keeps keyed objects in a vector searched front to back; each lives behind its own unique_ptr, so
 * references from add and find stay valid when the vector grows.
 */
#include "platform/core/TemplateStore.hpp"

#include <cassert>

namespace platform {

GameObject& TemplateStore::add(std::unique_ptr<GameObject> object, std::string key) {
  if (key.empty()) key = object->name();
  assert(!find(key) && "TemplateStore::add: key already taken");
  // Taken before the move below, which leaves object null.
  GameObject& ref = *object;
  entries_.push_back({std::move(key), std::move(object)});
  return ref;
}

GameObject* TemplateStore::find(std::string_view key) {
  for (const auto& e : entries_)
    if (e.key == key) return e.object.get();
  return nullptr;
}

const GameObject* TemplateStore::find(std::string_view key) const {
  for (const auto& e : entries_)
    if (e.key == key) return e.object.get();
  return nullptr;
}

}  // namespace platform
