/*
 * Fills the field with lines of shapes whose strength follows LineBudget. awake() turns the theme
 * key into matching colour and explosion lists, which place() draws from, so it has to run before
 * start(). start() resets the run's counters, lays the opening rows and launches wave(), which
 * calls spawnShapes() at a fixed pace; the line number picks the kind of line, and every kind ends
 * in fillLine(). Line number, difficulty and the big shape's column live in gameState(), where
 * LineBudget or a later line reads them.
 */
#include "spawn/DeployShapes.hpp"

#include <optional>
#include <string>

#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Random.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/render/TextMesh.hpp"
#include "shapes/Shape.hpp"
#include "spawn/LineBudget.hpp"
#include "state/GameState.hpp"
#include "state/NumberAbbreviation.hpp"
#include "state/PowerUpDurations.hpp"
#include "state/Saturating.hpp"
#include "state/SkinKeys.hpp"

namespace game {

using platform::Color;
using platform::draw;
using platform::GameObject;

namespace {

// The two lists run in step: entry k of one belongs to entry k of the other, so both need the same
// length. The explosion numbers index the spawner's template arrays and must stay below
// kExplosions.
struct Theme {
  const char* key;
  std::vector<Color> colors;
  std::vector<int> explosions;
};

const std::vector<Theme>& themes() {
  static const std::vector<Theme> table = {
      {SkinKeys::kColorful,
       {Color::rgb255(13, 255, 0), Color::rgb255(255, 124, 0), Color::rgb255(0, 215, 255),
        Color::rgb255(255, 0, 230), Color::rgb255(247, 255, 0), Color::rgb255(255, 0, 0)},
       {0, 1, 2, 3, 4, 11}},
      {SkinKeys::kWhite, {Color::rgb255(255, 255, 255)}, {5}},
      {SkinKeys::kBlue,
       {Color::rgb255(0, 0, 255), Color::rgb255(0, 63, 255), Color::rgb255(0, 127, 255),
        Color::rgb255(0, 189, 255), Color::rgb255(0, 255, 255)},
       {6, 7, 8, 9, 10}},
      {SkinKeys::kRed,
       {Color::rgb255(255, 0, 0), Color::rgb255(255, 0, 63), Color::rgb255(255, 0, 127),
        Color::rgb255(255, 0, 189), Color::rgb255(255, 0, 255)},
       {11, 12, 13, 14, 15}},
      {SkinKeys::kWood,
       {Color::rgb255(107, 142, 35), Color::rgb255(85, 107, 47), Color::rgb255(128, 128, 0),
        Color::rgb255(46, 139, 87), Color::rgb255(34, 139, 34), Color::rgb255(139, 69, 19)},
       {16, 17, 18, 19, 20, 21}},
  };
  return table;
}

void setLabel(GameObject& shape, std::int32_t value) {
  if (GameObject* label = shape.find("ShapeText"))
    if (auto* text = label->getComponent<platform::TextMesh>())
      text->text = NumberAbbreviation::AbbreviateNumber(static_cast<float>(value),
                                                        NumberAbbreviation::kShapeLabelThreshold);
}

}  // namespace

DeployShapes::LineKind DeployShapes::kindOf(std::int32_t n) {
  const std::int32_t m = n % 16;
  if (n >= 16 && m == 0) return LineKind::BigShape;
  if (n >= 17 && (m == 1 || m == 2)) return LineKind::BigShapeRow;
  if (n >= 23 && m == 7) return LineKind::PowerUp;
  if (n >= 25 && m == 9) return LineKind::Heavy;
  return LineKind::Normal;
}

const std::vector<Color>& DeployShapes::themeColors(const std::string& key) {
  for (const Theme& t : themes())
    if (key == t.key) return t.colors;
  // Static because the caller receives a reference, which must outlive the call.
  static const std::vector<Color> none;
  return none;
}

// The first match wins. Index 11 stands in both the colourful and the red theme, with the same
// 255, 0, 0, so the order of the table does not affect the answer.
Color DeployShapes::explosionColor(int index) {
  for (const Theme& t : themes())
    for (std::size_t k = 0; k < t.colors.size(); ++k)
      if (t.explosions[k] == index) return t.colors[k];
  return Color{};
}

// Grows three lists together, so that one index picks a colour and both of its explosions. An
// unknown key adds nothing, which is how awake() notices it.
void DeployShapes::fillThemeLists(const std::string& key) {
  for (const Theme& t : themes()) {
    if (key != t.key) continue;
    for (std::size_t k = 0; k < t.colors.size(); ++k) {
      colors_.push_back(t.colors[k]);
      explosionList_.push_back(explosions[t.explosions[k]]);
      largeExplosionList_.push_back(largeExplosions[t.explosions[k]]);
    }
    return;
  }
}

void DeployShapes::awake() {
  colors_.clear();
  explosionList_.clear();
  largeExplosionList_.clear();
  const std::string key = gameState().SceneTransition.currTheme.value_or("");
  fillThemeLists(key);
  // A key that names no theme (an edited save) would leave nothing to colour
  // the shapes with: fall back to the first theme.
  if (colors_.empty()) {
    platform::Log::info("unknown theme '" + key + "', using colorful");
    fillThemeLists(SkinKeys::kColorful);
  }
}

void DeployShapes::start() {
  GameState& g = gameState();
  g.DeployShapes.exp = 6.0f;
  g.DeployShapes.nLine = 0;
  g.DeployShapes.running = true;
  // Every circle that holds a ball shows the ball of this run's skin.
  if (Circle && g.Target.bullet) {
    // The ball is changed on the Circle template itself, so copies made from it afterwards carry
    // the skin.
    GameObject* inner = Circle->find("ball");
    auto* to = inner ? inner->getComponent<platform::SpriteRenderer>() : nullptr;
    auto* from = g.Target.bullet->getComponent<platform::SpriteRenderer>();
    if (!from) from = g.Target.bullet->getComponentInChildren<platform::SpriteRenderer>();
    if (to && from) {
      to->color = from->color;
      to->sprite = from->sprite;
    }
  }
  engine().time().setTimeScale(1.0f);
  const std::int32_t hp = LineBudget::firstRowFromBase();
  for (int c = 0; c < kColumns; ++c) place(Square, c, height2, hp);
  for (int c = 0; c < kColumns; ++c) place(Square, c, height1, hp);
  startRoutine(wave());
}

// A null template returns before any random draw. The column is not checked here and must be 0 to
// 11.
GameObject* DeployShapes::place(GameObject* t, int column, float y, std::int32_t h, bool large) {
  if (!t) return nullptr;
  GameObject& shape = engine().instantiate(*t);
  const int k = draw(0, static_cast<int>(colors_.size()));
  Shape* s = shape.getComponent<Shape>();
  // With empty lists the draw gives 0, and this test keeps it from indexing them.
  if (k < static_cast<int>(colors_.size())) {
    if (auto* r = shape.getComponent<platform::SpriteRenderer>()) r->color = colors_[k];
    if (s)
      (large ? s->largeExplosion : s->explosion) =
          (large ? largeExplosionList_ : explosionList_)[k];
  }
  shape.setPosition({static_cast<float>(positionsX[column]), y, 0.0f});
  if (s) s->health = h;
  setLabel(shape, h);
  child_ = shape.find("ShapeText");
  return &shape;
}

GameObject* DeployShapes::templateForCode(std::int32_t code) {
  switch (code) {
    case LineBudget::kSquare:
      return Square;
    case LineBudget::kBallCircle:
      return Circle;
    case LineBudget::kDiamond:
      return Diamond;
    case LineBudget::kPentagon:
      return Pentagon;
    case LineBudget::kHexagon:
      return Hexagon;
    case LineBudget::kTriangle: {
      GameObject* triangles[4] = {Triangle1, Triangle2, Triangle3, Triangle4};
      return triangles[draw(0, 4)];
    }
    case LineBudget::kMoneySquare:
      return SquareMoney;
    case LineBudget::kPlainCircle:
      return normalCircle;
    default:
      return nullptr;
  }
}

void DeployShapes::spawnShapes() {
  GameState& g = gameState();
  const std::int32_t n = g.DeployShapes.nLine;
  switch (kindOf(n)) {
    case LineKind::Normal:
      normalLine(false);
      break;
    case LineKind::Heavy:
      normalLine(true);
      break;
    case LineKind::BigShape:
      bigShapeLine();
      break;
    case LineKind::BigShapeRow:
      bigShapeRow();
      break;
    case LineKind::PowerUp:
      powerUpLine();
      break;
  }
  // Advanced only after the line is built, because getLineTotal() picks its growth step by this
  // line's number.
  g.DeployShapes.nLine = n + 1;
}

void DeployShapes::fillLine(int slots, std::optional<float> scale, int freeFrom, int freeTo,
                            bool placeAll) {
  std::array<std::int32_t, kColumns> codes{};
  int x = 0;
  // Slots that will be kept free draw a code too and count in x. The split can therefore have more
  // shares than shapes placed; the surplus goes unused, and next never passes x.
  for (int i = 0; i < slots; ++i) {
    codes[i] = LineBudget::selectShape();
    if (codes[i] != LineBudget::kEmpty) ++x;
  }
  // Asking for the total also raises exp, even when no slot drew a shape.
  std::int32_t total = LineBudget::getLineTotal();
  if (scale) total = Saturating::scale(total, *scale);
  std::array<std::int32_t, kColumns> parts{};
  LineBudget::generateXNumbersSumToTotal(x, total, parts);
  std::size_t next = 0;
  for (int i = 0; i < slots; ++i) {
    if (i >= freeFrom && i <= freeTo) continue;  // kept free: no shape, no share
    const std::int32_t code = codes[i];
    if (code == LineBudget::kEmpty) continue;
    const std::int32_t part = parts[next++];
    // Where not all are placed, money squares and plain circles lose their share.
    if (!placeAll && (code == LineBudget::kMoneySquare || code == LineBudget::kPlainCircle))
      continue;
    // The template draw for a triangle comes before the placement's draws.
    place(templateForCode(code), i, spawnHeight, part);
  }
}

void DeployShapes::normalLine(bool heavy) {
  // The range -1 to -1 matches no slot, so none is kept free.
  fillLine(kColumns, heavy ? std::optional<float>(1.3f) : std::nullopt, -1, -1, true);
}

// Takes two budgets, one for the big shape and one through bigShapeRow(), so exp grows by two
// steps on this line.
void DeployShapes::bigShapeLine() {
  GameState& g = gameState();
  GameObject* big = draw(0, 2) == 0 ? LargeSquare : LargeCircle;
  // Draws 1 to 10, so the columns on both sides exist. It is kept in the game state because the
  // next two lines leave the same columns free.
  g.DeployShapes.spawnPositionForBigShape = draw(1, 11);
  const std::int32_t total = LineBudget::getLineTotal();
  // The raise equals one line spacing, which puts the big shape level with the middle one of the
  // three lines that make room for it.
  place(big, g.DeployShapes.spawnPositionForBigShape, spawnHeight + kBigShapeRaise,
        Saturating::scale(total, 1.4f), true);
  bigShapeRow();
}

void DeployShapes::bigShapeRow() {
  // Nine slots; the three under the big shape stay free.
  const int c = gameState().DeployShapes.spawnPositionForBigShape;
  // With c = 4, slots 3 to 5 stay free and 0 to 2 and 6 to 8 may fill. With c = 10 the free range
  // 9 to 11 lies past the nine slots, so all nine may fill.
  fillLine(9, 0.7f, c - 1, c + 1, false);
}

// Never gives the same kind twice in a row. The value decides: 0 to 29 speed, 30 to 59 power ball,
// 60 to 84 freeze. Each branch draws from a range that leaves out the previous kind.
GameObject* DeployShapes::drawPowerUp() {
  GameState& g = gameState();
  const auto& prev = g.GameManager.prevPowerup;
  int v;
  if (!prev) {
    v = draw(0, 85);
    platform::Log::debug("null");
  } else if (*prev == "speed") {
    v = draw(30, 85);
  } else if (*prev == "power") {
    v = draw(30, 85);
    // The power ball's values are turned into a speed value: of the 55 possible draws, 30 give
    // speed and 25 freeze.
    if (v >= 30 && v <= 59) v = 3;
  } else {
    v = draw(0, 60);
  }
  powerUpType = v;
  if (v <= 29) return speed;
  if (v <= 59) return powerBall;
  return freeze;
}

void DeployShapes::powerUpLine() {
  GameState& g = gameState();
  GameObject* kind = drawPowerUp();
  const int column = draw(0, kColumns);
  g.DeployShapes.spawnPositionForPowerUp = column;
  platform::Log::debug(std::to_string(column));
  const std::int32_t total = LineBudget::getLineTotal();
  if (kind) {
    GameObject& p = engine().instantiate(*kind);
    p.setPosition({static_cast<float>(positionsX[column]), spawnHeight, 0.0f});
    if (Shape* s = p.getComponent<Shape>()) s->health = total / 6;
    setLabel(p, total / 4);
  }
  // drawPowerUp() compares with these exact strings on the next power-up line; any value but the
  // first two counts as freeze.
  g.GameManager.prevPowerup = kind == speed ? "speed" : kind == powerBall ? "power" : "frozen";
  // The power-up's column stays free.
  fillLine(kColumns, 1.2f, column, column, false);
}

// Clearing running does not cut a wait short: the loop sees it only when the current respawnTime
// is over, then hands over to runActivate() and ends, so the two routines take turns.
platform::Routine DeployShapes::wave() {
  while (gameState().DeployShapes.running) {
    spawnShapes();
    co_await platform::wait(respawnTime);
  }
  startRoutine(runActivate());
}

platform::Routine DeployShapes::runActivate() {
  co_await platform::wait(PowerUpDurations::kFreezeSeconds);
  // Must be set before wave() starts, or its loop would end at once and begin another pause.
  gameState().DeployShapes.running = true;
  startRoutine(wave());
}

}  // namespace game
