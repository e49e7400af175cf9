/*
 * Tests what GameSetup::prepare makes of parsed options: which ads client the engine gets, which
 * folder saves go to and which file writer is current. The storage folder and the writer are
 * reached through static calls, not through the engine, so the tests that depend on them work in a
 * temporary folder. The last test runs the real binary instead, to see its exit code and its
 * stderr.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/CommandLine.hpp"
#include "app/GameSetup.hpp"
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
  // These lists go straight to the parser, so they carry the program name themselves. The first
  // row has no --ads and shows the default.
  const Case cases[] = {
      {{"shapefall", "--headless", "--frames", "1"}, true},
      {{"shapefall", "--headless", "--frames", "1", "--ads", "demo"}, true},
      {{"shapefall", "--headless", "--frames", "1", "--ads", "none"}, false},
  };
  for (const Case& c : cases) {
    std::string error;
    auto options = app::CommandLine::parse(static_cast<int>(c.args.size()), c.args.data(), error);
    ASSERT_TRUE(options) << error;
    platform::Engine engine;
    ASSERT_TRUE(app::GameSetup::prepare(*options, engine));
    // A dynamic_cast of a pointer gives null for another type, where one of a reference would
    // throw.
    platform::AdsClient* client = &engine.ads();
    EXPECT_EQ(dynamic_cast<platform::DemoAdsClient*>(client) != nullptr, c.demo);
    // Without this second check, the "none" row would pass with any client that is not the demo.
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
  // Clears the storage folder, so the one found below must have been set by prepare; the options
  // name no --data-dir.
  platform::Storage::setDirectory({});
  platform::Engine engine;
  ASSERT_TRUE(app::GameSetup::prepare(*options, engine));
  EXPECT_EQ(platform::Storage::directory(), temp.dir / "shapefall");
}

// The desktop's saves go through the writer thread.
TEST(GameSetup, SavesGoOffTheFrameThroughTheThreadedWriter) {
  testing_support::TempStorage temp;
  // The "x" only takes --data-dir through the parser; the real path is known at run time and
  // replaces it before prepare.
  const char* args[] = {"shapefall", "--headless", "--frames", "1", "--data-dir", "x"};
  std::string error;
  auto options = app::CommandLine::parse(6, args, error);
  ASSERT_TRUE(options) << error;
  options->dataDir = temp.dir.string();
  platform::Engine engine;
  ASSERT_TRUE(app::GameSetup::prepare(*options, engine));
  EXPECT_NE(dynamic_cast<platform::ThreadedFileWriter*>(&platform::FileWriter::current()), nullptr);
}

// A data folder the game cannot have (a file stands there, or under it) is
// refused before anything runs: one line, exit code 2, the file untouched.
TEST(GameSetup, DataDirThatCannotBeAFolderIsRefusedWithCodeTwo) {
  testing_support::TempStorage temp;
  const std::string file = (temp.dir / "a-file").string();
  std::FILE* f = std::fopen(file.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs("mine", f);
  std::fclose(f);
  const std::string err = (temp.dir / "err").string();
  // The first path is itself a file; the second would need a folder inside that file.
  for (const std::string& dir : {file, file + "/below"}) {
    SCOPED_TRACE(dir);
    // The quotes keep each path one word for the shell. "2>" empties the error file at each run,
    // so the line count below covers one run only.
    const std::string command = std::string(SHAPEFALL_BINARY) +
                                " --headless --frames 5 --scene 1 --data-dir '" + dir +
                                "' >/dev/null 2>'" + err + "'";
    const int status = std::system(command.c_str());
    // WEXITSTATUS has a meaning only after a normal exit.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    std::FILE* e = std::fopen(err.c_str(), "r");
    ASSERT_NE(e, nullptr);
    std::string said;
    char buf[512];
    while (std::fgets(buf, sizeof buf, e)) said += buf;
    std::fclose(e);
    // Exactly one newline: silence fails as well as a second line.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("--data-dir"), std::string::npos) << said;
  }
  // After both runs the path must still name a regular file, neither removed nor replaced by a
  // folder.
  EXPECT_TRUE(std::filesystem::is_regular_file(file));
}
