#pragma once

#include <cstdint>

#include "platform/core/Component.hpp"

namespace platform {
class TextMesh;
}

namespace game {

// Counts a money display toward SceneTransition.money instead of jumping,
// so a purchase shows the coins running down. It must run after whatever
// writes the exact amount into the same text each frame (a later object).
class CoinCounter : public platform::ComponentBase<CoinCounter> {
 public:
  static constexpr float kSeconds = 0.5f;  // how long a change takes to count

  platform::TextMesh* text = nullptr;  // scene content, not owned

  void start() override;
  void update() override;

  std::int32_t shown() const { return shown_; }

 private:
  std::int32_t shown_ = 0;
  std::int32_t from_ = 0;
  std::int32_t to_ = 0;
  float elapsed_ = 0.0f;
};

}  // namespace game
