/*
 * Lets the player pick a ball skin and a colour theme, and marks the picks. The many small
 * handlers each pass one key to selectBall() or selectTheme(), and both end in select(), which
 * updates the game-wide record and the profile together, saves, and moves the mark. The two lists
 * share one place on the page, and showing one hides the other.
 */
#include "menus/Themes.hpp"

#include <cassert>

#include "platform/core/GameObject.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/ui/Image.hpp"
#include "profile/Player.hpp"
#include "profile/SaveSystem.hpp"
#include "state/GameState.hpp"
#include "state/SkinKeys.hpp"

namespace game {

namespace {
constexpr const char* kBalls = "balls";
constexpr const char* kThemes = "themes";
}  // namespace

void Themes::start() {
  // The page loads covered; only the end of the cover is ours.
  startRoutine(turnOffCanvas(0.5f));
  // The marks come from the game-wide record, not from the profile. A choice that was never made
  // is an empty optional and leaves its list unmarked.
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
  // The assert stops a debug build; where asserts are compiled out, the check below returns before
  // the event, the record or the save is touched.
  assert(player && "Themes: the page has no Player");
  if (!player) return;
  if (events) events->choseBall(key);
  select(kBalls, gameState().SceneTransition.currBall, player->ballTheme, key);
}

void Themes::selectTheme(const std::string& key) {
  assert(player && "Themes: the page has no Player");
  if (!player) return;
  if (events) events->choseTheme(key);
  select(kThemes, gameState().SceneTransition.currTheme, player->squareTheme, key);
}

// Both optionals are references, into the game-wide record and into the profile, so assigning them
// changes both at once. The caller must have checked player, which is dereferenced here.
void Themes::select(const char* listName, std::optional<std::string>& current,
                    std::optional<std::string>& saved, const std::string& key) {
  platform::GameObject* items = list(listName);
  // Has to run while current still holds the old key; after the assignment the old item could no
  // longer be found and would stay marked. Picking the same key again clears its mark and sets it
  // back.
  mark(items, current, kClearedColour);
  current = key;
  saved = current;
  // A selection is a player's action: the durable save, before the new mark.
  SaveSystem::SavePlayer(*player, platform::Durability::Durable);
  mark(items, current, kSelectedColour);
}

platform::GameObject* Themes::list(const char* name) const {
  // The name completes a path below the page's own object: "balls" gives
  // Panel/Objects/BallPanel/balls.
  return gameObject().find(std::string("Panel/Objects/BallPanel/") + name);
}

// The mark is the item's child "selected", drawn by an Image or a SpriteRenderer; whichever it
// carries is coloured.
void Themes::mark(platform::GameObject* items, const std::optional<std::string>& key,
                  platform::Color colour) {
  // A key that names no item (an edited save) has no mark to colour.
  if (!items || !key) return;
  platform::GameObject* item = items->find(*key);
  if (!item || !(child = item->find("selected"))) return;
  if (auto* image = child->getComponent<platform::Image>()) image->color = colour;
  if (auto* sprite = child->getComponent<platform::SpriteRenderer>()) sprite->color = colour;
}

// These handlers depend on the order of kBallKeys: balls take 0 to 9 and diamonds 10 to 19 in the
// same colour order, so red is 1 and 11. Reordering the array would make a button choose another
// skin.
void Themes::selectGreyBall() { selectBall(SkinKeys::kBallKeys[0]); }
void Themes::selectRedBall() { selectBall(SkinKeys::kBallKeys[1]); }
void Themes::selectPurpleBall() { selectBall(SkinKeys::kBallKeys[2]); }
void Themes::selectYellowBall() { selectBall(SkinKeys::kBallKeys[3]); }
void Themes::selectBlueBall() { selectBall(SkinKeys::kBallKeys[4]); }
void Themes::selectOrangeBall() { selectBall(SkinKeys::kBallKeys[5]); }
void Themes::selectGreenBall() { selectBall(SkinKeys::kBallKeys[6]); }
void Themes::selectCyanBall() { selectBall(SkinKeys::kBallKeys[7]); }
void Themes::selectPinkBall() { selectBall(SkinKeys::kBallKeys[8]); }
void Themes::selectWhiteBall() { selectBall(SkinKeys::kBallKeys[9]); }
void Themes::selectGreyDiamond() { selectBall(SkinKeys::kBallKeys[10]); }
void Themes::selectRedDiamond() { selectBall(SkinKeys::kBallKeys[11]); }
void Themes::selectPurpleDiamond() { selectBall(SkinKeys::kBallKeys[12]); }
void Themes::selectYellowDiamond() { selectBall(SkinKeys::kBallKeys[13]); }
void Themes::selectBlueDiamond() { selectBall(SkinKeys::kBallKeys[14]); }
void Themes::selectOrangeDiamond() { selectBall(SkinKeys::kBallKeys[15]); }
void Themes::selectGreenDiamond() { selectBall(SkinKeys::kBallKeys[16]); }
void Themes::selectCyanDiamond() { selectBall(SkinKeys::kBallKeys[17]); }
void Themes::selectPinkDiamond() { selectBall(SkinKeys::kBallKeys[18]); }
void Themes::selectWhiteDiamond() { selectBall(SkinKeys::kBallKeys[19]); }
// Themes go by named keys, so no array order matters here.
void Themes::selectWhite() { selectTheme(SkinKeys::kWhite); }
void Themes::selectColorful() { selectTheme(SkinKeys::kColorful); }
void Themes::selectRed() { selectTheme(SkinKeys::kRed); }
void Themes::selectBlue() { selectTheme(SkinKeys::kBlue); }
void Themes::selectWood() { selectTheme(SkinKeys::kWood); }

}  // namespace game
