#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Color.hpp"
#include "platform/core/Component.hpp"

namespace platform {
class GameObject;
}

namespace game {

// The spawner of the game scene: colours shapes after the chosen theme, lays
// the two opening rows when a run starts, then one line every respawnTime
// seconds of game time while spawning is on. Line budgets and splits come
// from LineBudget.
class DeployShapes : public platform::ComponentBase<DeployShapes> {
 public:
  static constexpr int kColumns = 12;
  static constexpr int kExplosions = 22;
  static constexpr float kBigShapeRaise = 0.45f;

  // Shape templates (scene content, not owned).
  platform::GameObject *Square = nullptr, *SquareMoney = nullptr, *Circle = nullptr,
                       *Diamond = nullptr, *Triangle1 = nullptr, *Triangle2 = nullptr,
                       *LargeCircle = nullptr, *Triangle3 = nullptr, *Triangle4 = nullptr,
                       *Hexagon = nullptr, *Pentagon = nullptr, *LargeSquare = nullptr,
                       *powerBall = nullptr, *freeze = nullptr, *speed = nullptr,
                       *normalCircle = nullptr;
  std::array<platform::GameObject*, kExplosions> explosions{};
  std::array<platform::GameObject*, kExplosions> largeExplosions{};

  // Lines arrive 0.45 apart (2.25 s at 0.2 units per second); the opening
  // rows sit one and two spacings below the spawn height.
  float respawnTime = 2.25f;  // seconds between two lines
  float height2 = 3.35f;      // y of the first opening row
  float height1 = 3.8f;       // y of the second opening row
  float spawnHeight = 4.25f;  // y of every later line
  std::int32_t powerUpType = 0;

  static constexpr std::array<double, kColumns> positionsX = {
      -2.54, -2.08, -1.62, -1.16, -0.69, -0.23, 0.23, 0.69, 1.16, 1.62, 2.08, 2.54};

  void awake() override;
  void start() override;

  // Builds line DeployShapes.nLine and advances the count.
  void spawnShapes();
  platform::Routine wave();
  platform::Routine runActivate();

  enum class LineKind { Normal, Heavy, BigShape, BigShapeRow, PowerUp };
  static LineKind kindOf(std::int32_t n);

  const std::vector<platform::Color>& colors() const { return colors_; }
  // The shape colours of the theme named key, in the order the spawner pairs
  // them with explosions; empty for a key that names no theme.
  static const std::vector<platform::Color>& themeColors(const std::string& key);
  // The colour the themes pair with explosion index (0..kExplosions-1), so a
  // burst matches its shape; Color{} for an index no theme uses.
  static platform::Color explosionColor(int index);

 private:
  // Places template t in column c at height y with h hit points; answers the
  // new shape.
  platform::GameObject* place(platform::GameObject* t, int column, float y, std::int32_t h,
                              bool large = false);
  platform::GameObject* templateForCode(std::int32_t code);
  void fillThemeLists(const std::string& theme);
  // Draws a shape code for each of the first slots columns, then the line's
  // budget (times scale, when given), splits it over the drawn shapes and
  // places them in slot order. Slots freeFrom..freeTo take no shape and no
  // share; unless placeAll, money squares and plain circles take a share but
  // are not placed.
  void fillLine(int slots, std::optional<float> scale, int freeFrom, int freeTo, bool placeAll);
  void normalLine(bool heavy);
  void bigShapeLine();
  void bigShapeRow();
  void powerUpLine();
  platform::GameObject* drawPowerUp();

  std::vector<platform::Color> colors_;
  std::vector<platform::GameObject*> explosionList_;
  std::vector<platform::GameObject*> largeExplosionList_;
  platform::GameObject* child_ = nullptr;  // the label last written
};

}  // namespace game
