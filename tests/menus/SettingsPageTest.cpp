#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "menus/SceneIndex.hpp"
#include "menus/SettingsPage.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/TemplateStore.hpp"
#include "platform/input/Input.hpp"
#include "platform/render/ParticleBurst.hpp"
#include "platform/storage/ThreadedFileWriter.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Widget.hpp"
#include "profile/SaveSystem.hpp"
#include "profile/SettingsFile.hpp"
#include "scenes/ExplosionTemplates.hpp"
#include "support/GameHarness.hpp"
#include "support/Unprivileged.hpp"

using testing_support::GameHarness;

namespace {

void click(GameHarness& h, const char* path) {
  platform::GameObject* o = h.engine.find(path);
  ASSERT_NE(o, nullptr) << path;
  o->getComponent<platform::Button>()->click();
}

std::string label(GameHarness& h, const char* path) {
  return h.engine.find(path)->getComponent<platform::Label>()->text;
}

std::string bytesOf(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

// Every change is shown and written to the settings file at once, in whole
// tenths within 0..1; the save file is not touched. The start menu's gear
// leads to the page.
TEST(SettingsPage, ChangesAreShownAndStoredBesideTheSave) {
  GameHarness h;
  h.load(game::menus::kStartMenu);
  h.frames(2);
  click(h, "settingsButton");
  h.frames(1);
  ASSERT_EQ(h.engine.scenes().activeScene(), game::menus::kSettings);
  h.frames(40);
  const std::string save = bytesOf(game::SaveSystem::path());

  click(h, "Settings/sound/up");  // already at the top
  for (int i = 0; i < 3; ++i) click(h, "Settings/sound/down");
  click(h, "Settings/reduceMotion/switch");
  click(h, "Settings/aimGuide/switch");
  click(h, "Settings/leftHanded/switch");
  EXPECT_EQ(label(h, "Settings/sound/value"), "70%");
  EXPECT_EQ(label(h, "Settings/aimGuide/switch/value"), "OFF");
  EXPECT_EQ(label(h, "Settings/leftHanded/switch/value"), "ON");
  EXPECT_FLOAT_EQ(h.engine.audio().volume(), 0.7f);

  const game::Settings stored = game::SettingsFile::read();
  EXPECT_FLOAT_EQ(stored.soundVolume, 0.7f);
  EXPECT_TRUE(stored.reduceMotion);
  EXPECT_FALSE(stored.aimGuide);
  EXPECT_TRUE(stored.leftHanded);
  EXPECT_EQ(bytesOf(game::SaveSystem::path()), save);

  for (int i = 0; i < 12; ++i) click(h, "Settings/sound/down");
  EXPECT_FLOAT_EQ(game::SettingsFile::read().soundVolume, 0.0f);
  EXPECT_EQ(label(h, "Settings/sound/value"), "0%");
}

// The game scene follows the settings: left-handed puts the head-up buttons
// on the left; reduce motion empties the particle bursts (and the next run
// without it fills them again).
TEST(SettingsPage, GameSceneFollowsLeftHandedAndReduceMotion) {
  GameHarness h;
  game::Settings s;
  s.leftHanded = true;
  s.reduceMotion = true;
  game::SaveSystem::settings() = s;
  game::SaveSystem::SaveSettings();
  h.load(game::menus::kGame);
  auto x = [&](const char* path) {
    return h.engine.find(path)->getComponent<platform::Widget>()->center.x;
  };
  EXPECT_LT(x("Canvas/Game/pauseButton"), 270.0f);
  EXPECT_LT(x("Canvas/Game/fastForwardButton"), 270.0f);
  EXPECT_GT(x("Canvas/Game/moneyScore"), 270.0f);
  auto burst = [&] {
    return scenes::ExplosionTemplates::small(h.engine.templates(), 0)
        ->getComponent<platform::ParticleBurst>()
        ->count;
  };
  EXPECT_EQ(burst(), 0);

  game::SaveSystem::settings() = {};
  game::SaveSystem::SaveSettings();
  h.load(game::menus::kGame);
  EXPECT_GT(x("Canvas/Game/pauseButton"), 270.0f);
  EXPECT_GT(burst(), 0);
}

// A settings change the folder refuses shows the same strip as a failed save.
TEST(SettingsPage, AFailedSaveShowsTheStrip) {
  testing_support::TempStorage base;
  const int status = testing_support::runUnprivileged(base.dir, [](const std::filesystem::path&) {
    GameHarness h;
    platform::FileWriter::install(std::make_unique<platform::ThreadedFileWriter>());
    h.load(game::menus::kSettings);
    h.frames(40);
    ::chmod(h.storage.dir.c_str(), 0555);
    click(h, "Settings/aimGuide/switch");
    platform::FileWriter::current().drain();
    h.frames(1);
    EXPECT_TRUE(h.shown("saveMarker/marker"));
    EXPECT_EQ(label(h, "saveMarker/marker/text"), "Progress is not being saved: Permission denied");
    EXPECT_FALSE(game::SaveSystem::settings().aimGuide);  // kept in memory
    ::chmod(h.storage.dir.c_str(), 0755);
  });
  if (status == 77) GTEST_SKIP() << "cannot drop root's rights here";
  EXPECT_EQ(status, 0);
}

// The volume gauge takes a press and a drag (past its ends too), in tenths,
// and saves what it ends on; its - and + are drawn one size.
TEST(SettingsPage, TheVolumeGaugeFollowsAPressAndADrag) {
  GameHarness h;
  h.load(game::menus::kSettings);
  h.frames(40);
  const float y = 760.0f;  // the row's centre line
  platform::Input& in = h.engine.input();
  in.fingerDown(0, {288.0f, y});
  h.frames(1);
  EXPECT_EQ(label(h, "Settings/sound/value"), "0%");
  struct Step {
    float x;
    const char* shown;
  };
  for (Step s : {Step{334.0f, "50%"}, Step{520.0f, "100%"}, Step{315.0f, "30%"}}) {
    in.fingerMove(0, {s.x, y});
    h.frames(1);
    EXPECT_EQ(label(h, "Settings/sound/value"), s.shown) << s.x;
  }
  in.fingerUp(0, {315.0f, y});
  h.frames(1);
  EXPECT_FLOAT_EQ(h.engine.audio().volume(), 0.3f);
  EXPECT_FLOAT_EQ(game::SettingsFile::read().soundVolume, 0.3f);

  auto size = [&](const char* path) {
    return h.engine.find(path)->getComponent<platform::Widget>()->size;
  };
  EXPECT_EQ(size("Settings/sound/down/bar").x, size("Settings/sound/up/bar").x);
  EXPECT_EQ(size("Settings/sound/up/upright").y, size("Settings/sound/up/bar").x);
}
