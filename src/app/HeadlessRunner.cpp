#include "app/HeadlessRunner.hpp"

#include <memory>
#include <ostream>

#include "app/AutoplayBot.hpp"
#include "app/GameSetup.hpp"
#include "platform/Engine.hpp"
#include "state/GameState.hpp"
#include "state/StatePrinter.hpp"

namespace app {

int HeadlessRunner::run(std::ostream& out) {
  platform::Engine engine;
  if (!GameSetup::prepare(options_, engine)) return 2;
  engine.loadSceneNow(options_.scene);
  std::unique_ptr<AutoplayBot> bot;
  if (options_.autoplay) bot = std::make_unique<AutoplayBot>(engine);
  const float refHeight = 960.0f;
  for (long f = 0; f < options_.frames; ++f) {
    for (const ScriptedTap& tap : options_.taps) {
      // Taps are given top-left based; input is bottom-left based.
      const platform::Vec2 p{tap.x, refHeight - tap.y};
      if (tap.frame == f) engine.input().fingerDown(0, p);
      if (tap.frame + 1 == f) engine.input().fingerUp(0, p);
    }
    if (bot) bot->beforeFrame();
    engine.frame(options_.dt);
    if (bot) bot->afterFrame();
  }
  if (bot) out << bot->powerUps() << "\n" << bot->summary(options_.frames) << "\n";
  if (options_.printState) game::StatePrinter::print(game::gameState(), out);
  return 0;
}

}  // namespace app
