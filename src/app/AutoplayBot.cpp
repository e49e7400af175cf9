#include "app/AutoplayBot.hpp"

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>

#include "menus/SceneIndex.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/SimMath.hpp"
#include "platform/render/Camera.hpp"
#include "platform/ui/CanvasScaler.hpp"
#include "run/RunEnd.hpp"
#include "shapes/Shape.hpp"
#include "shooting/BallMovement.hpp"
#include "state/GameState.hpp"

namespace app {

AutoplayBot::AutoplayBot(platform::Engine& engine, Mode mode, std::optional<std::uint64_t> seed)
    : engine_(engine), mode_(mode) {
  if (seed) {
    random_.emplace(*seed);
    constexpr float kTurn = 6.2831853f;
    style_.sweep = 0.25f + 0.5f * draw();
    style_.sweepRate = 0.4f + 0.6f * draw();
    style_.sweepPhase = kTurn * draw();
    style_.idlePhase = kTurn * draw();
    style_.defendBelowY = -1.2f + 1.4f * draw();
    style_.wander = 0.3f * draw();
    style_.takeFreeRevive = draw() < 0.5f;
  }
  engine_.setDestroyObserver([this](const platform::GameObject& o) {
    if (auto* s = o.getComponent<game::Shape>(); s && s->destroyed()) ++destroyed_;
  });
  sounds_.reserve(64);  // more than the game's cues: hearing one allocates nothing
  engine_.audio().setPlayObserver([this](const platform::AudioClip& clip) {
    for (auto& [name, count] : sounds_)
      if (name == clip.name) {
        ++count;
        return;
      }
    sounds_.emplace_back(clip.name, 1);
  });
}

AutoplayBot::~AutoplayBot() {
  engine_.setDestroyObserver({});
  engine_.audio().setPlayObserver({});
}

float AutoplayBot::draw() {
  // The top 24 bits: exact in a float, the same on every build.
  return static_cast<float>((*random_)() >> 40) / 16777216.0f;
}

namespace {

// The fixed policy's sweep (Style's defaults): a slow sweep (0.7 radians per
// second) lets a stream of balls work one side of a shape before the other:
// over twelve seeds runs lasted 40 % longer than with a quick one (2.3).

// The start menu's PLAY disc, canvas pixels.
constexpr platform::Vec2 kPlayDisc{270.0f, 376.0f};
constexpr int kMenuTapFrames = 45;

bool isPrize(const std::string& tag) {
  return tag == "powerball" || tag == "freeze" || tag == "speed" || tag == "circle";
}

}  // namespace

void AutoplayBot::beforeFrame() {
  if (mode_ == Mode::Watch) return;
  if (fingerDown_) {
    engine_.input().fingerUp(0, fingerAt_);
    fingerDown_ = false;
  }
  if (ended_) return;
  // On the start menu it taps PLAY, every kMenuTapFrames frames until the
  // run starts (the menu takes no tap in its first half second).
  if (engine_.scenes().activeScene() == game::menus::kStartMenu) {
    if (++menuFrames_ % kMenuTapFrames == 0) {
      fingerAt_ = engine_.canvas().canvasToWindow(kPlayDisc);
      engine_.input().fingerDown(0, fingerAt_);
      fingerDown_ = true;
    }
    return;
  }
  // The revive costs a video, which a bot does not watch: it gives the
  // revive up with a tap away from the panel's button, so a seeded run stays
  // the same run however long a video would take.
  if (const platform::GameObject* revive = engine_.find("reviveCanvas/revivePanel");
      revive && revive->activeInHierarchy()) {
    // A free revive (a daily run's) costs nothing: a seeded bot may take it
    // with a tap on the button.
    const bool take = style_.takeFreeRevive && game::gameState().GameManager.freeRevive;
    fingerAt_ = engine_.canvas().canvasToWindow(take ? platform::Vec2{270.0f, 480.0f}
                                                     : platform::Vec2{270.0f, 820.0f});
    engine_.input().fingerDown(0, fingerAt_);
    fingerDown_ = true;
    return;
  }
  platform::Camera* camera = nullptr;
  const game::Shape* lowest = nullptr;
  const game::Shape* prize = nullptr;
  float lowestY = 1e9f, prizeY = 1e9f;
  engine_.forEachObject([&](platform::GameObject& o) {
    if (!camera) camera = o.getComponent<platform::Camera>();
    auto* s = o.getComponent<game::Shape>();
    if (!s || s->destroyed() || o.destroyPending()) return;
    const float y = o.position().y;
    if (y < lowestY) {
      lowestY = y;
      lowest = s;
    }
    if (isPrize(o.tag()) && y < prizeY) {
      prizeY = y;
      prize = s;
    }
  });
  if (!camera) return;
  // A slow sweep around the target spreads the balls over the field.
  const float t = static_cast<float>(frame_) / 60.0f;
  platform::Vec3 aim{platform::SimMath::sin(t * 0.9f + style_.idlePhase) * 2.0f, 1.5f, 0.0f};
  // Prizes (power-ups, ball holders) are worth chasing until a shape comes
  // close to the danger line; then the bot defends.
  const game::Shape* target = prize && lowestY > style_.defendBelowY ? prize : lowest;
  if (target) {
    const platform::Vec3 p = target->gameObject().position();
    aim = {p.x + platform::SimMath::sin(t * style_.sweepRate + style_.sweepPhase) * style_.sweep,
           p.y, 0.0f};
  }
  if (random_ && style_.wander > 0.0f) {
    // A slow drift toward a point that moves on every second or so.
    if (frame_ % 60 == 0)
      wanderTo_ = {(draw() * 2.0f - 1.0f) * style_.wander, (draw() * 2.0f - 1.0f) * style_.wander};
    wanderAt_ = wanderAt_ + (wanderTo_ - wanderAt_) * 0.05f;
    aim.x += wanderAt_.x;
    aim.y += wanderAt_.y;
  }
  engine_.input().mouseMove(camera->worldToScreen(aim));
  ++frame_;
}

void AutoplayBot::afterFrame() {
  const game::GameState& g = game::gameState();
  if (game::RunEnd::runOver(engine_)) ended_ = true;
  const bool now[3] = {g.Target.isPower, g.Target.spedUp, g.Target.frozen};
  for (int i = 0; i < 3; ++i) {
    if (now[i] && !powerUpOn_[i]) ++powerUpsStarted_;
    if (!now[i] && powerUpOn_[i]) ++powerUpsEnded_;
    powerUpOn_[i] = now[i];
  }
}

std::string AutoplayBot::powerUps() const {
  return "bot: power_ups_started=" + std::to_string(powerUpsStarted_) +
         " power_ups_ended=" + std::to_string(powerUpsEnded_) +
         " coins=" + std::to_string(game::gameState().SceneTransition.money);
}

std::string AutoplayBot::sounds() const {
  int total = 0;
  std::string list;
  for (const auto& [name, count] : sounds_) {
    total += count;
    list += " " + name + "=" + std::to_string(count);
  }
  return "bot: sounds=" + std::to_string(total) + list;
}

int AutoplayBot::ballsInFlight() const {
  int n = 0;
  engine_.forEachObject([&](platform::GameObject& o) {
    // Balls that return to a stock: main, right and left.
    using B = game::BallMovement;
    if (auto* b = o.getComponent<B>(); b && b->type >= B::kMainBall && b->type <= B::kLeftBall) ++n;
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
