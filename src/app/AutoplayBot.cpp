#include "app/AutoplayBot.hpp"

#include <cmath>
#include <sstream>

#include "platform/Camera.hpp"
#include "platform/Engine.hpp"
#include "shapes/Shape.hpp"
#include "shooting/BallMovement.hpp"
#include "state/GameState.hpp"

namespace app {

AutoplayBot::AutoplayBot(platform::Engine& engine) : engine_(engine) {
  engine_.setDestroyObserver([this](const platform::GameObject& o) {
    if (auto* s = o.getComponent<game::Shape>(); s && s->destroyed()) ++destroyed_;
  });
}

AutoplayBot::~AutoplayBot() { engine_.setDestroyObserver({}); }

void AutoplayBot::beforeFrame() {
  platform::Camera* camera = nullptr;
  const game::Shape* lowest = nullptr;
  float lowestY = 1e9f;
  engine_.forEachObject([&](platform::GameObject& o) {
    if (!camera) camera = o.getComponent<platform::Camera>();
    if (auto* s = o.getComponent<game::Shape>(); s && !s->destroyed() && !o.destroyPending()) {
      const float y = o.position().y;
      if (y < lowestY) {
        lowestY = y;
        lowest = s;
      }
    }
  });
  if (!camera) return;
  // A slow sweep around the target spreads the balls over the field.
  const float t = static_cast<float>(frame_) / 60.0f;
  platform::Vec3 aim{std::sin(t * 0.9f) * 2.0f, 1.5f, 0.0f};
  if (lowest) {
    const platform::Vec3 p = lowest->gameObject().position();
    aim = {p.x + std::sin(t * 2.3f) * 0.5f, p.y, 0.0f};
  }
  engine_.input().mouseMove(camera->worldToScreen(aim));
  ++frame_;
}

void AutoplayBot::afterFrame() {
  if (game::gameState().SceneTransition.gameOver) ended_ = true;
}

int AutoplayBot::ballsInFlight() const {
  int n = 0;
  engine_.forEachObject([&](platform::GameObject& o) {
    if (auto* b = o.getComponent<game::BallMovement>(); b && b->type >= 0 && b->type <= 2) ++n;
  });
  return n;
}

std::string AutoplayBot::summary(long frames) const {
  const game::GameState& g = game::gameState();
  const auto& pc = g.PlayerController;
  std::ostringstream out;
  out << "summary: frames=" << frames << " score=" << g.GameManager.score
      << " lines=" << g.DeployShapes.nLine << " destroyed=" << destroyed_
      << " balls_owned=" << pc.numberBalls + pc.leftNumberBalls + pc.rightNumberBalls
      << " balls_in_hand=" << pc.balls + pc.leftBalls + pc.rightBalls
      << " balls_in_flight=" << ballsInFlight() << " ended=" << (ended_ ? "yes" : "no");
  return out.str();
}

}  // namespace app
