/*
 * Checks that Settings survives a save and load, and that missing, malformed or oversized input
 * leaves usable values. Whole objects are compared through their encoded text, and error reports
 * through a LogCapture created before the call under test. Here musicVolume is a known field, so
 * it is parsed and clamped.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "profile/Settings.hpp"
#include "support/LogCapture.hpp"
#include "support/TempStorage.hpp"

namespace game {
namespace {

TEST(Settings, SavedSettingsComeBackWithUnknownKeysKept) {
  testing_support::TempStorage storage;
  Settings s;
  s.soundVolume = 0.25f;
  s.musicVolume = 0.0f;
  s.reduceMotion = true;
  s.aimGuide = false;
  s.leftHanded = true;
  s.aimHintShown = true;
  s.unknown["fromANewerBuild"] = "7";
  // A failed save ends the test here, since the load below would have nothing written to bring
  // back.
  ASSERT_TRUE(Settings::Save(s));

  const Settings back = Settings::Load();
  EXPECT_FLOAT_EQ(back.soundVolume, 0.25f);
  EXPECT_FLOAT_EQ(back.musicVolume, 0.0f);
  EXPECT_TRUE(back.reduceMotion);
  EXPECT_FALSE(back.aimGuide);
  EXPECT_TRUE(back.leftHanded);
  EXPECT_TRUE(back.aimHintShown);
  // Comparing the encoded text also covers the unknown key, which the field checks above skip.
  EXPECT_EQ(back.encode(), s.encode());
}

TEST(Settings, MissingFileGivesDefaultsQuietly) {
  testing_support::TempStorage storage;
  testing_support::LogCapture log;
  const Settings s = Settings::Load();
  EXPECT_EQ(s.encode(), Settings{}.encode());
  EXPECT_TRUE(log.errors.empty());
}

TEST(Settings, BadValuesKeepTheirDefaultsAndSayWhich) {
  testing_support::LogCapture log;
  const Settings s = Settings::decode(
      "soundVolume=loud\nmusicVolume=250\nreduceMotion=maybe\n  aimGuide = 0 \r\nno equals here\n"
      "# a comment\n\n");
  EXPECT_FLOAT_EQ(s.soundVolume, 1.0f);
  EXPECT_FLOAT_EQ(s.musicVolume, 1.0f);  // out of range clamps
  EXPECT_FALSE(s.reduceMotion);
  EXPECT_FALSE(s.aimGuide);  // spaces and CR around a good value are fine
  // Clamping 250 from 2.5 to 1 is not reported, so the count is three, in input order.
  ASSERT_EQ(log.errors.size(), 3u);
  EXPECT_NE(log.errors[0].find("soundVolume"), std::string::npos);
  EXPECT_NE(log.errors[1].find("reduceMotion"), std::string::npos);
  EXPECT_NE(log.errors[2].find("without '='"), std::string::npos);
}

TEST(Settings, AFileThatIsTooBigIsNotReadWhole) {
  testing_support::TempStorage storage;
  testing_support::LogCapture log;
  {
    // The inner block closes the stream, so all 65536 bytes are flushed before Load opens the
    // file.
    std::ofstream f(Settings::path());
    f << std::string(64 * 1024, 'x');
  }
  const Settings s = Settings::Load();
  EXPECT_EQ(s.encode(), Settings{}.encode());
  EXPECT_EQ(log.errors.size(), 1u);
}

}  // namespace
}  // namespace game
