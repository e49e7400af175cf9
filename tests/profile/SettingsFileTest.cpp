/*
 * Checks the settings text format through encoding, saving, reading and decoding, including
 * missing, malformed and oversized input. Tests that use the disk create a TempStorage first,
 * while the decoding test works on strings alone. Each LogCapture is created before the call whose
 * errors it counts.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "profile/SaveSystem.hpp"
#include "profile/SettingsFile.hpp"
#include "state/GameState.hpp"
#include "support/LogCapture.hpp"
#include "support/TempStorage.hpp"

namespace game {
namespace {

// Every key in the file's form, and an unknown one kept as it came.
TEST(SettingsFile, SavedSettingsComeBackWithUnknownKeysKept) {
  testing_support::TempStorage storage;
  gameState().reset();
  Settings s;
  s.soundVolume = 0.25f;
  s.reduceMotion = true;
  s.aimGuide = false;
  s.leftHanded = true;
  s.aimHintShown = true;
  s.unknown["fromANewerBuild"] = "7";
  SaveSystem::settings() = s;
  SaveSystem::SaveSettings();

  EXPECT_EQ(SettingsFile::encode(s),
            "soundVolume=25\nreduceMotion=1\naimGuide=0\nleftHanded=1\naimHintShown=1\n"
            "fromANewerBuild=7\n");
  EXPECT_EQ(SettingsFile::read(), s);
  // The checks above are EXPECTs, so this reset runs even when one of them fails.
  gameState().reset();
}

TEST(SettingsFile, MissingFileGivesDefaultsQuietly) {
  testing_support::TempStorage storage;
  testing_support::LogCapture log;
  EXPECT_EQ(SettingsFile::read(), Settings{});
  EXPECT_TRUE(log.errors.empty());
}

// An old file's music volume (the slider is gone) survives as an unknown key.
TEST(SettingsFile, BadValuesKeepTheirDefaultsAndSayWhich) {
  testing_support::LogCapture log;
  const Settings s = SettingsFile::decode(
      "soundVolume=loud\nmusicVolume=250\nreduceMotion=maybe\n  aimGuide = 0 \r\nno equals here\n"
      "leftHanded=true\n# a comment\n\n");
  EXPECT_FLOAT_EQ(s.soundVolume, 1.0f);
  EXPECT_FALSE(s.reduceMotion);
  EXPECT_FALSE(s.aimGuide);  // spaces and CR around a good value are fine
  EXPECT_TRUE(s.leftHanded);
  EXPECT_EQ(s.unknown.at("musicVolume"), "250");
  // Only the two bad values and the line without an equals sign are reported; the unknown key,
  // comment and blank line are not. ASSERT stops the test before a short list is indexed.
  ASSERT_EQ(log.errors.size(), 3u);
  EXPECT_NE(log.errors[0].find("soundVolume"), std::string::npos);
  EXPECT_NE(log.errors[1].find("reduceMotion"), std::string::npos);
  EXPECT_NE(log.errors[2].find("without '='"), std::string::npos);
  // The file holds percentages: 250 would be 2.5 and becomes 1, and -5 would be -0.05 and becomes
  // 0.
  EXPECT_FLOAT_EQ(SettingsFile::decode("soundVolume=250\n").soundVolume, 1.0f);  // clamped
  EXPECT_FLOAT_EQ(SettingsFile::decode("soundVolume=-5\n").soundVolume, 0.0f);
}

TEST(SettingsFile, AFileThatIsTooBigIsNotReadWhole) {
  testing_support::TempStorage storage;
  testing_support::LogCapture log;
  {
    std::ofstream f(SettingsFile::path());
    f << std::string(64 * 1024, 'x');
  }
  EXPECT_EQ(SettingsFile::read(), Settings{});
  EXPECT_EQ(log.errors.size(), 1u);
}

}  // namespace
}  // namespace game
