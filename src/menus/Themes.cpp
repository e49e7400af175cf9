#include "menus/Themes.hpp"

#include <cassert>

#include "platform/core/GameObject.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/ui/Image.hpp"
#include "profile/Player.hpp"
#include "profile/SaveSystem.hpp"
#include "state/GameState.hpp"

namespace game {

namespace {
constexpr const char* kBalls = "balls";
constexpr const char* kThemes = "themes";
}  // namespace

void Themes::start() {
  // The page loads covered; only the end of the cover is ours.
  startRoutine(turnOffCanvas(0.5f));
  mark(list(kBalls), gameState().SceneTransition.currBall, kSelectedColour);
  mark(list(kThemes), gameState().SceneTransition.currTheme, kSelectedColour);
}

platform::Routine Themes::turnOffCanvas(float seconds) {
  co_await platform::wait(seconds);
  if (fadecanvas && (child = fadecanvas->find("panelFadeTransition"))) child->setActive(false);
}

void Themes::ballPage() {
  if (auto* balls = list(kBalls)) balls->setActive(true);
  if (auto* themes = list(kThemes)) themes->setActive(false);
}

void Themes::themePage() {
  if (auto* themes = list(kThemes)) themes->setActive(true);
  if (auto* balls = list(kBalls)) balls->setActive(false);
}

void Themes::selectBall(const std::string& key) {
  assert(player && "Themes: the page has no Player");
  if (!player) return;
  select(kBalls, gameState().SceneTransition.currBall, player->ballTheme, key);
}

void Themes::selectTheme(const std::string& key) {
  assert(player && "Themes: the page has no Player");
  if (!player) return;
  select(kThemes, gameState().SceneTransition.currTheme, player->squareTheme, key);
}

void Themes::select(const char* listName, std::optional<std::string>& current,
                    std::optional<std::string>& saved, const std::string& key) {
  platform::GameObject* items = list(listName);
  mark(items, current, kClearedColour);
  current = key;
  saved = current;
  // A selection is a player's action: the durable save, before the new mark.
  SaveSystem::SavePlayer(*player, platform::Durability::Durable);
  mark(items, current, kSelectedColour);
}

platform::GameObject* Themes::list(const char* name) const {
  return gameObject().find(std::string("Panel/Objects/BallPanel/") + name);
}

void Themes::mark(platform::GameObject* items, const std::optional<std::string>& key,
                  platform::Color colour) {
  // A key that names no item (an edited save) has no mark to colour.
  if (!items || !key) return;
  platform::GameObject* item = items->find(*key);
  if (!item || !(child = item->find("selected"))) return;
  if (auto* image = child->getComponent<platform::Image>()) image->color = colour;
  if (auto* sprite = child->getComponent<platform::SpriteRenderer>()) sprite->color = colour;
}

void Themes::selectGreyBall() { selectBall("greyBall"); }
void Themes::selectRedBall() { selectBall("redBall"); }
void Themes::selectPurpleBall() { selectBall("purpleBall"); }
void Themes::selectYellowBall() { selectBall("yellowBall"); }
void Themes::selectBlueBall() { selectBall("blueBall"); }
void Themes::selectOrangeBall() { selectBall("orangeBall"); }
void Themes::selectGreenBall() { selectBall("greenBall"); }
void Themes::selectCyanBall() { selectBall("cyanBall"); }
void Themes::selectPinkBall() { selectBall("pinkBall"); }
void Themes::selectWhiteBall() { selectBall("whiteBall"); }
void Themes::selectGreyDiamond() { selectBall("greyDiamond"); }
void Themes::selectRedDiamond() { selectBall("redDiamond"); }
void Themes::selectPurpleDiamond() { selectBall("purpleDiamond"); }
void Themes::selectYellowDiamond() { selectBall("yellowDiamond"); }
void Themes::selectBlueDiamond() { selectBall("blueDiamond"); }
void Themes::selectOrangeDiamond() { selectBall("orangeDiamond"); }
void Themes::selectGreenDiamond() { selectBall("greenDiamond"); }
void Themes::selectCyanDiamond() { selectBall("cyanDiamond"); }
void Themes::selectPinkDiamond() { selectBall("pinkDiamond"); }
void Themes::selectWhiteDiamond() { selectBall("whiteDiamond"); }
void Themes::selectWhite() { selectTheme("white"); }
void Themes::selectColorful() { selectTheme("colorful"); }
void Themes::selectRed() { selectTheme("red"); }
void Themes::selectBlue() { selectTheme("blue"); }
void Themes::selectWood() { selectTheme("wood"); }

}  // namespace game
