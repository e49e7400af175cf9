#include "scenes/RunPanels.hpp"

#include "menus/MenuFocus.hpp"
#include "menus/SceneIndex.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/ui/Label.hpp"
#include "run/BestBanner.hpp"
#include "run/ReviveScreen.hpp"
#include "run/gameOver.hpp"
#include "scenes/GameHud.hpp"
#include "scenes/PageChrome.hpp"
#include "scenes/Palette.hpp"

namespace scenes {

using platform::Color;
using platform::Engine;
using platform::GameObject;
using P = PageChrome;
using Align = platform::Label::Align;

namespace {

constexpr Color kDim{0.02f, 0.02f, 0.06f, 0.82f};
constexpr Color kGreen = Color::rgb255(46, 204, 113);

}  // namespace

RunPanels::Parts RunPanels::build(Engine& e, GameObject& camera, GameObject& uiRoot,
                                  game::Player* player, const game::RunBest* best) {
  Parts parts{};

  GameObject& overCanvas = e.createObject("gameOverCanvas");
  GameObject& over =
      P::image(e, "gameOverPanel", &overCanvas, {270.0f, 480.0f}, {540.0f, 960.0f}, kDim, 0, 300);
  P::image(e, "card", &over, {270.0f, 490.0f}, {400.0f, 440.0f}, Palette::kCard, 28.0f, 301);
  P::label(e, "title", &over, {270.0f, 650.0f}, {380.0f, 60.0f}, "GAME OVER", 40.0f,
           Palette::kDanger, Align::Center, 302);
  P::label(e, "newBest", &over, {270.0f, 600.0f}, {380.0f, 30.0f}, "", 20.0f, Palette::kGold,
           Align::Center, 302);
  P::label(e, "caption", &over, {270.0f, 556.0f}, {380.0f, 24.0f}, "SCORE", 14.0f, Palette::kMuted,
           Align::Center, 302);
  P::label(e, "score", &over, {270.0f, 500.0f}, {380.0f, 80.0f}, "0", 56.0f, Palette::kText,
           Align::Center, 302);
  // RETRY starts the next run at once; a press anywhere else goes to the menu.
  // The panel leaves a press on its buttons to them.
  GameHud::button(
      e, "retryButton", over, {270.0f, 408.0f}, {240.0f, 70.0f}, "RETRY", kGreen,
      [&e, player] {
        game::gameOver::keepBest(player);
        e.scenes().load(game::menus::kGame);
      },
      303);
  P::label(e, "hint", &over, {270.0f, 330.0f}, {380.0f, 30.0f}, "Tap anywhere else for the menu",
           15.0f, Palette::kMuted, Align::Center, 302);
  over.addComponent<game::gameOver>().player = player;
  over.addComponent<game::BestBanner>().best = best;
  over.setActive(false);

  GameObject& reviveCanvas = e.createObject("reviveCanvas");
  GameObject& revive =
      P::image(e, "revivePanel", &reviveCanvas, {270.0f, 480.0f}, {540.0f, 960.0f}, kDim, 0, 300);
  P::image(e, "card", &revive, {270.0f, 500.0f}, {470.0f, 380.0f}, Palette::kCard, 28.0f, 301);
  P::label(e, "title", &revive, {270.0f, 630.0f}, {400.0f, 60.0f}, "CONTINUE?", 40.0f,
           Palette::kText, Align::Center, 302);
  P::label(e, "text", &revive, {270.0f, 566.0f}, {400.0f, 30.0f},
           "Watch a short video to clear the field", 15.0f, Palette::kMuted, Align::Center, 302);
  GameObject& video = GameHud::button(e, "videoButton", revive, {270.0f, 480.0f}, {300.0f, 76.0f},
                                      "REVIVE", kGreen, {}, 303);
  // With keys or a pad, confirm on the panel revives; back gives up.
  video.setTag(game::MenuFocus::kDefaultFocusTag);
  P::label(e, "hint", &revive, {270.0f, 370.0f}, {400.0f, 30.0f}, "Tap anywhere else to give up",
           15.0f, Palette::kMuted, Align::Center, 302);
  auto& screen = revive.addComponent<game::ReviveScreen>();
  screen.gameOverPanel = &over;
  screen.camera = &camera;
  screen.canvas = &uiRoot;
  revive.setActive(false);

  parts.reviveCanvas = &reviveCanvas;
  parts.revivePanel = &revive;
  parts.gameOverCanvas = &overCanvas;
  parts.videoButton = &video;
  return parts;
}

void RunPanels::addWatchReplay(Engine& e, std::function<void()> onClick) {
  GameObject* over = e.find("gameOverCanvas/gameOverPanel");
  if (!over) return;
  GameHud::button(e, "watchReplayButton", *over, {270.0f, 222.0f}, {280.0f, 64.0f}, "WATCH REPLAY",
                  Palette::kWall, std::move(onClick), 303);
}

}  // namespace scenes
