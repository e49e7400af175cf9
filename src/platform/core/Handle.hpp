#pragma once

#include <memory>

namespace platform {

// Shared by an object and every handle to it; the object clears it when it
// dies. A recycled object (see Engine::instantiate) counts a new generation
// instead, so handles to its earlier life answer nullptr.
struct LifeToken {
  bool alive = true;
  unsigned generation = 0;
};

// A checked, non-owning reference to something that may die first (an object
// destroyed at the end of a frame, a component of an unloaded scene).
// get() answers nullptr once the target is gone.
template <typename T>
class Handle {
 public:
  Handle() = default;
  Handle(T* target, const std::shared_ptr<LifeToken>& token)
      : target_(target), token_(token), generation_(token ? token->generation : 0) {}

  T* get() const {
    auto t = token_.lock();
    return (t && t->alive && t->generation == generation_) ? target_ : nullptr;
  }
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  void reset() {
    target_ = nullptr;
    token_.reset();
  }

 private:
  T* target_ = nullptr;
  std::weak_ptr<LifeToken> token_;
  unsigned generation_ = 0;
};

}  // namespace platform
