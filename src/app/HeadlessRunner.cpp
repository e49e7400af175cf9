#include "app/HeadlessRunner.hpp"

#include <memory>
#include <ostream>

#include "app/AutoplayBot.hpp"
#include "app/GameSetup.hpp"
#include "app/TapScript.hpp"
#include "platform/core/Engine.hpp"
#include "state/GameState.hpp"
#include "state/StatePrinter.hpp"

namespace app {

int HeadlessRunner::run(std::ostream& out) {
  platform::Engine engine;
  if (!GameSetup::prepare(options_, engine)) return 2;
  engine.loadSceneNow(options_.scene);
  std::unique_ptr<AutoplayBot> bot;
  if (options_.autoplay) bot = std::make_unique<AutoplayBot>(engine);
  for (long f = 0; f < options_.frames; ++f) {
    TapScript::apply(options_.taps, engine, f);
    if (bot) bot->beforeFrame();
    engine.frame(options_.dt);
    if (bot) bot->afterFrame();
  }
  if (bot) out << bot->report(options_.frames);
  if (options_.printState) game::StatePrinter::print(game::gameState(), out);
  return 0;
}

}  // namespace app
