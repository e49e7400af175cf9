#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CommandLine.hpp"
#include "app/GameSetup.hpp"
#include "display/ReferenceCanvas.hpp"
#include "platform/ads/DemoAdsClient.hpp"
#include "platform/ads/NoAdsClient.hpp"
#include "platform/core/Engine.hpp"
#include "platform/storage/Storage.hpp"
#include "platform/storage/ThreadedFileWriter.hpp"
#include "support/DataHome.hpp"
#include "support/TempStorage.hpp"

TEST(GameSetup, AdsFlagChoosesTheClientAndDefaultsToTheDemo) {
  struct Case {
    std::vector<const char*> args;
    bool demo;
  };
  const Case cases[] = {
      {{"shapefall", "--headless", "--frames", "1"}, true},
      {{"shapefall", "--headless", "--frames", "1", "--ads", "demo"}, true},
      {{"shapefall", "--headless", "--frames", "1", "--ads", "none"}, false},
  };
  for (const Case& c : cases) {
    std::string error;
    auto options = app::CommandLine::parse(static_cast<int>(c.args.size()), c.args.data(), error);
    ASSERT_TRUE(options) << error;
    platform::Engine engine{game::ReferenceCanvas::kSize};
    ASSERT_TRUE(app::GameSetup::prepare(*options, engine));
    platform::AdsClient* client = &engine.ads();
    EXPECT_EQ(dynamic_cast<platform::DemoAdsClient*>(client) != nullptr, c.demo);
    EXPECT_EQ(dynamic_cast<platform::NoAdsClient*>(client) != nullptr, !c.demo);
  }
}

TEST(GameSetup, TheSaveFolderUnderTheUserDataDirectoryIsTheGames) {
  testing_support::TempStorage temp;
  const testing_support::DataHome home(temp.dir);
  const char* args[] = {"shapefall", "--headless", "--frames", "1"};
  std::string error;
  auto options = app::CommandLine::parse(4, args, error);
  ASSERT_TRUE(options) << error;
  platform::Storage::setDirectory({});
  platform::Engine engine{game::ReferenceCanvas::kSize};
  ASSERT_TRUE(app::GameSetup::prepare(*options, engine));
  EXPECT_EQ(platform::Storage::directory(), temp.dir / "shapefall");
}

// The desktop's saves go through the writer thread.
TEST(GameSetup, SavesGoOffTheFrameThroughTheThreadedWriter) {
  testing_support::TempStorage temp;
  const char* args[] = {"shapefall", "--headless", "--frames", "1", "--data-dir", "x"};
  std::string error;
  auto options = app::CommandLine::parse(6, args, error);
  ASSERT_TRUE(options) << error;
  options->dataDir = temp.dir.string();
  platform::Engine engine{game::ReferenceCanvas::kSize};
  ASSERT_TRUE(app::GameSetup::prepare(*options, engine));
  EXPECT_NE(dynamic_cast<platform::ThreadedFileWriter*>(&platform::FileWriter::current()), nullptr);
}
