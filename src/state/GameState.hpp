#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/AudioSource.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Handle.hpp"
#include "state/Settings.hpp"

namespace game {

// The game-wide record: the fields through which the components talk to each
// other. One sub-struct per owning component, each member named after that
// component, so code reads g.Target.warning or g.SceneTransition.money.
// Components read and write the fields directly; there are no accessors and
// no change notification. Main thread only; nothing here is locked.
//
// Ownership: texts are copies owned by the record. Templates are non-owning
// pointers into the engine's template store (nullptr = none), which keeps
// them across scene loads; a test that drops its engine resets the record.
// The sound source is a checked handle because its object dies with the game
// scene while the record lives on.

struct SceneTransitionFields {
  std::int32_t money = 0;                             // coins; mirror of the profile
  std::int32_t highScore = 0;                         // best score ever; mirror of the profile
  std::optional<std::string> currBall = "greyBall";   // ball skin key
  std::optional<std::string> currTheme = "colorful";  // shape theme key
  bool muted = false;
  bool gameOver = false;  // a shape touched the danger line; end of run pending
};

struct UpgradeMenuFields {
  static constexpr std::int32_t kFireSpeedLevels = 18;

  std::int32_t fireSpeedLevel = 1;  // 1..18 when sane; see clampFireSpeedLevel
  std::int32_t fireSpeedCost = 20;
  std::int32_t firePowerLevel = 1;
  std::int32_t firePowerCost = 25;
  std::int32_t numberBallsLevel = 6;
  std::int32_t numberBallsCost = 10;
  std::int32_t leftNumberBallsLevel = 0;
  std::int32_t leftFireBallCost = 20;
  std::int32_t rightNumberBallsLevel = 0;
  std::int32_t rightFireBallCost = 20;
  // Seconds between two shots; level n uses entry n - 1. Never changed.
  std::array<float, kFireSpeedLevels> fireSpeedValues = {0.20f, 0.19f, 0.18f, 0.17f, 0.16f, 0.15f,
                                                         0.14f, 0.13f, 0.12f, 0.11f, 0.10f, 0.09f,
                                                         0.08f, 0.07f, 0.06f, 0.05f, 0.04f, 0.03f};

  // The level comes from the save file, which the player can edit, so every
  // index into fireSpeedValues goes through this clamp to 1..18.
  static std::int32_t clampFireSpeedLevel(std::int32_t level);
  // Seconds between two shots at fireSpeedLevel (clamped).
  float fireInterval() const;
  // Seconds between two shots at the mirrored level 19 - fireSpeedLevel
  // (clamped): 0.03 at level 1, 0.20 at level 18.
  float mirroredFireInterval() const;
};

struct PlayerControllerFields {
  std::int32_t firePowerAlgorithm = 1;  // damage of one ball without power ball
  std::int32_t firePower = 1;           // damage of one hit right now
  std::int32_t ballsAlgorithm = 6;      // main shooter's balls from its level
  std::int32_t numberBalls = 6;         // main shooter's balls in this run
  std::int32_t balls = 6;               // main shooter's balls in hand
  std::int32_t leftBallsAlgorithm = 0;
  std::int32_t leftNumberBalls = 0;
  std::int32_t leftBalls = 0;
  std::int32_t rightBallsAlgorithm = 0;
  std::int32_t rightNumberBalls = 0;
  std::int32_t rightBalls = 0;
};

struct GameManagerFields {
  std::int32_t score = 0;                  // score of the current run
  std::optional<std::string> prevPowerup;  // kind of the last power-up spawned
  bool playedVideoAD = false;              // revive video rewarded this run
  bool deactivateSpeed = false;            // speed timer still to be started
  // The revive panel's button revives at once, without a video: a daily
  // run, where every player gets the same one revive. Set by the daily's
  // start record, so a replay carries it.
  bool freeRevive = false;
};

struct DeployShapesFields {
  bool running = true;                        // lines keep spawning; false while frozen
  std::int32_t nLine = 0;                     // lines spawned so far in this run
  float exp = 6.0f;                           // growth factor of a line's hit-point budget
  std::int32_t spawnPositionForBigShape = 0;  // column, 0..11
  std::int32_t spawnPositionForPowerUp = 0;   // column, 0..11
};

struct ShapeFields {
  bool moveDown = true;         // false while frozen
  bool moveDownEndGame = true;  // false once the run has ended
};

struct TargetFields {
  bool warning = false;                    // a shape reached the warning height; flash requested
  platform::GameObject* bullet = nullptr;  // ball the main shooter fires
  platform::GameObject* bulletPlaceHolder = nullptr;    // skin's ball, to restore bullet
  platform::GameObject* powerBall = nullptr;            // skin's power ball
  platform::Handle<platform::AudioSource> audioSource;  // coin sound on the shooter
  bool isPower = false;
  bool spedUp = false;
  bool runningSpeed = false;  // the timer ending the speed state is pending
  bool ranSped = false;       // speed flash cool-down running
  bool frozen = false;
  // The next three are only touched by Target itself.
  bool runningFrozen = false;  // the timer ending the freeze state is pending
  bool ranFrozen = false;      // freeze flash cool-down running
  bool ranLerp = false;        // power-ball flash cool-down running
  bool firedFireBall = false;  // raised every frame; nothing depends on it
};

struct TargetLeftFields {
  platform::GameObject* bullet = nullptr;  // ball the left side shooter fires
};

struct TargetRightFields {
  platform::GameObject* bullet = nullptr;  // ball the right side shooter fires
};

struct BallMovementFields {
  float multiplier = 1.5f;  // factor on every ball's speed; 3 while sped up
};

// What the player is told about the save file, and the profile as this copy
// knows it; written by the profile's SaveSystem, read by the start menu and
// the pages' save marker.
struct SaveSystemFields {
  std::string notice;     // once, on the next start menu: a file that could not be read; else empty
  std::string problem;    // why progress is not being saved right now; empty while saves work
  bool readOnly = false;  // another copy of the game writes the data folder: never save
  // The save file's bytes as the last load read them, when they decoded to a
  // profile; else none. The run recorder takes them, so the file has one
  // reader (SaveSystem) and a run records exactly the profile it loaded.
  std::optional<std::vector<std::uint8_t>> loaded;
  std::uint64_t loads = 0;  // loads so far (each one sets or clears `loaded`)
  // The profile as last loaded or saved (its file form): what a page loads
  // while the file is not the truth, i.e. while readOnly or failing. Empty
  // until the first load or save.
  std::vector<std::uint8_t> profile;
  std::filesystem::path profileFolder;  // the data folder profile belongs to
  bool failing = false;                 // the newest save failed: the file is older than profile
  // Made while readOnly and so never written: lost when this copy becomes the
  // writer and reads the files again.
  bool unsaved = false;
  bool settingsLoaded = false;  // GameState.Settings holds the file's settings (or newer)
};

struct GameState {
  SceneTransitionFields SceneTransition;
  UpgradeMenuFields UpgradeMenu;
  PlayerControllerFields PlayerController;
  GameManagerFields GameManager;
  DeployShapesFields DeployShapes;
  ShapeFields Shape;
  TargetFields Target;
  TargetLeftFields TargetLeft;
  TargetRightFields TargetRight;
  BallMovementFields BallMovement;
  SaveSystemFields SaveSystem;
  // The settings the game plays by: read once, changed in memory, saved
  // through SaveSystem::SaveSettings(). Not part of a run's record.
  game::Settings Settings;

  // Back to the values the process starts with. For tests and the headless
  // harness; the game itself never resets the record.
  void reset();
};

// The one record, created on first use and never destroyed, so it outlives
// every scene and anything torn down at exit.
GameState& gameState();

}  // namespace game
