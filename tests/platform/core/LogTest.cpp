#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/Log.hpp"
#include "support/TempStorage.hpp"

namespace {

std::string read(const std::filesystem::path& p) {
  std::ifstream in(p);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Every test leaves the log as the process starts it.
struct LogFixture : ::testing::Test {
  testing_support::TempStorage storage;
  ~LogFixture() override { platform::Log::toStderr(); }
};

}  // namespace

// A log kept to a size: past it the file becomes the one older file (an
// older one goes) and a fresh file takes the next lines; nothing is lost
// between the two files that are kept.
TEST_F(LogFixture, AFileKeptToASizeKeepsOneOlderFile) {
  const std::filesystem::path log = storage.dir / "game.log";
  ASSERT_TRUE(platform::Log::toFile(log.string(), 40));
  // 14 or 15 bytes a line: a new file after every third line.
  for (int i = 0; i < 11; ++i) platform::Log::info("line number " + std::to_string(i));
  platform::Log::toStderr();  // closes the file
  EXPECT_FALSE(std::filesystem::exists(storage.dir / "game.log.2"));
  const std::string older = read(storage.dir / "game.log.1");
  const std::string current = read(log);
  EXPECT_EQ(older, "line number 6\nline number 7\nline number 8\n");
  EXPECT_EQ(current, "line number 9\nline number 10\n");
}

// Lines held while the front end decides go to the output it then chooses,
// in order, errors marked; nowhere drops them.
TEST_F(LogFixture, HeldLinesGoWhereTheLogIsSentLater) {
  platform::Log::hold();
  platform::Log::info("first");
  platform::Log::error("second");
  const std::filesystem::path log = storage.dir / "held.log";
  ASSERT_TRUE(platform::Log::toFile(log.string()));
  platform::Log::info("third");
  EXPECT_EQ(read(log), "first\nerror: second\nthird\n");

  platform::Log::hold();
  platform::Log::info("dropped");
  platform::Log::toNowhere();
  platform::Log::info("also dropped");
  ASSERT_TRUE(platform::Log::toFile(log.string()));
  EXPECT_EQ(read(log), "first\nerror: second\nthird\n");
}

// The data folder's log is for people: each line has its UTC time and level,
// and the game design's diagnostic lines stay out unless asked for. A plain
// file (--log FILE) keeps every line word for word, as before.
TEST_F(LogFixture, AStampedFileGivesTimeAndLevelAndLeavesDebugLinesOut) {
  const auto write = [] {
    platform::Log::info("online: signed up as player 7");
    platform::Log::debug("30d6.08lien is 0dd0.027");
    platform::Log::error("no file found");
    platform::Log::debug("False");
  };
  const std::regex stamped(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z (info |error|debug) (.*))");
  struct Case {
    bool withDebug;
    std::vector<std::string> lines;  // level and text
  };
  for (const Case& c :
       {Case{false, {"info |online: signed up as player 7", "error|no file found"}},
        Case{true,
             {"info |online: signed up as player 7", "debug|30d6.08lien is 0dd0.027",
              "error|no file found", "debug|False"}}}) {
    const std::filesystem::path log = storage.dir / (c.withDebug ? "debug.log" : "info.log");
    ASSERT_TRUE(platform::Log::toStampedFile(log.string(), 0, c.withDebug));
    write();
    platform::Log::toStderr();
    std::istringstream in(read(log));
    std::vector<std::string> got;
    for (std::string line; std::getline(in, line);) {
      std::smatch m;
      ASSERT_TRUE(std::regex_match(line, m, stamped)) << line;
      got.push_back(m[1].str() + "|" + m[2].str());
    }
    EXPECT_EQ(got, c.lines);
  }
  const std::filesystem::path plain = storage.dir / "plain.log";
  ASSERT_TRUE(platform::Log::toFile(plain.string()));
  write();
  platform::Log::toStderr();
  EXPECT_EQ(
      read(plain),
      "online: signed up as player 7\n30d6.08lien is 0dd0.027\nerror: no file found\nFalse\n");
}
