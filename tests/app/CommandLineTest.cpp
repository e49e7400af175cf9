#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandLine.hpp"

using app::CommandLine;

namespace {

std::optional<CommandLine> parse(std::vector<const char*> args, std::string& error) {
  args.insert(args.begin(), "shapefall");
  return CommandLine::parse(static_cast<int>(args.size()), args.data(), error);
}

}  // namespace

TEST(CommandLine, ReadsEveryFlag) {
  std::string error;
  auto cl =
      parse({"--headless", "--frames", "10",         "--dt",   "0.02",          "--scene", "1",
             "--seed",     "42",       "--data-dir", "/tmp/x", "--print-state", "--log",   "/tmp/l",
             "--autoplay", "--tap",    "270,480@5",  "--ads",  "none",          "--speed", "3",
             "--record",   "r.sfr",    "--bot-seed", "77"},
            error);
  ASSERT_TRUE(cl) << error;
  EXPECT_EQ(cl->botSeed, 77u);
  EXPECT_EQ(cl->mode, CommandLine::Mode::Headless);
  EXPECT_EQ(cl->frames, 10);
  EXPECT_FLOAT_EQ(cl->dt, 0.02f);
  EXPECT_EQ(cl->scene, 1);
  EXPECT_EQ(*cl->seed, 42u);
  EXPECT_EQ(cl->dataDir, "/tmp/x");
  EXPECT_TRUE(cl->printState && cl->autoplay);
  ASSERT_EQ(cl->taps.size(), 1u);
  EXPECT_EQ(cl->taps[0].frame, 5);
  EXPECT_EQ(cl->ads, "none");
  EXPECT_EQ(cl->speed, 3);
  EXPECT_EQ(cl->record, "r.sfr");
  auto replay = parse({"--headless", "--replay", "r.sfr", "--print-state"}, error);
  ASSERT_TRUE(replay) << error;  // no --frames needed: the replay has them
  EXPECT_EQ(replay->replay, "r.sfr");
}

TEST(CommandLine, DtListIsTakenInTurnOverAndOver) {
  std::string error;
  auto one = parse({"--headless", "--frames", "5", "--dt", "0.02"}, error);
  ASSERT_TRUE(one) << error;
  EXPECT_TRUE(one->dtCycle.empty());
  EXPECT_EQ(one->frameTime(0), 0.02f);
  EXPECT_EQ(one->frameTime(7), 0.02f);
  auto list = parse({"--headless", "--frames", "5", "--dt", "0.01,0.05,0.03"}, error);
  ASSERT_TRUE(list) << error;
  EXPECT_EQ(list->dt, 0.01f);  // the screenshot's and the first frame's
  const float expected[] = {0.01f, 0.05f, 0.03f, 0.01f, 0.05f, 0.03f, 0.01f};
  for (long f = 0; f < 7; ++f) EXPECT_EQ(list->frameTime(f), expected[f]) << "frame " << f;
}

TEST(CommandLine, RejectsBadFlagsAndValuesWithOneLine) {
  const std::vector<std::vector<const char*>> bad = {
      {"--bogus"},
      {"--headless"},  // no frame count
      {"--headless", "--frames"},
      {"--headless", "--frames", "-3"},
      {"--headless", "--frames", "ten"},
      {"--headless", "--frames", "1", "--dt", "0"},
      {"--headless", "--frames", "1", "--dt", "nan"},
      {"--headless", "--frames", "1", "--dt", "0.02,"},
      {"--headless", "--frames", "1", "--dt", ",0.02"},
      {"--headless", "--frames", "1", "--dt", "0.02,,0.03"},
      {"--headless", "--frames", "1", "--dt", "0.02,0"},
      {"--headless", "--frames", "1", "--dt", "0.02,2"},
      {"--headless", "--frames", "1", "--scene", "8"},
      {"--headless", "--frames", "1", "--speed", "4"},
      {"--headless", "--frames", "1", "--bot-seed", "3"},  // a seed for no bot
      {"--headless", "--frames", "1", "--autoplay", "--bot-seed", "x"},
      {"--headless", "--frames", "1", "--speed", "0"},
      {"--headless", "--frames", "1", "--record", ""},
      {"--headless", "--replay", "run.sfr", "--seed", "1"},
      {"--headless", "--replay", "run.sfr", "--autoplay"},
      {"--headless", "--replay", "run.sfr", "--scene", "1"},
      {"--headless", "--frames", "1", "--seed", "-1"},
      {"--headless", "--frames", "1", "--tap", "1,2"},
      {"--headless", "--frames", "1", "--tap", "a,b@3"},
      {"--headless", "--frames", "1", "--ads", "real"},
      {"--headless", "--frames", "1", "--server"},
      {"--headless", "--frames", "1", "--server", "127.0.0.1:8013"},
      {"--headless", "--frames", "1", "--server", "http://host/steal?token"},
      {"--screenshot", "a.png"},
  };
  for (const auto& args : bad) {
    std::string error;
    EXPECT_FALSE(parse(args, error)) << args[0];
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(error.find('\n'), std::string::npos);
  }
}

TEST(CommandLine, BinaryExitsWithTwoOnABadFlagAndPrintsTheInitialRecord) {
  EXPECT_EQ(std::system(SHAPEFALL_BINARY " --frames nope 2>/dev/null") >> 8, 2);
  FILE* p = popen(SHAPEFALL_BINARY " --headless --frames 10 --print-state 2>/dev/null", "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[4096];
  while (std::size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  EXPECT_EQ(pclose(p), 0);
  EXPECT_EQ(out.rfind("SceneTransition.money=0\n", 0), 0u);
  EXPECT_NE(out.find("\nUpgradeMenu.numberBallsLevel=6\n"), std::string::npos);
  EXPECT_NE(out.find("\nBallMovement.multiplier=1.5\n"), std::string::npos);
}

namespace {

// Runs the real binary; answers its exit code and what it printed on stdout.
int runBinary(const std::string& args, std::string& out) {
  const std::string command = std::string(SHAPEFALL_BINARY) + " " + args + " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  char buf[512];
  out.clear();
  while (std::fgets(buf, sizeof buf, pipe)) out += buf;
  const int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

// --help prints the usage on stdout and exits 0, wherever it stands; an
// unknown flag still fails with code 2.
TEST(CommandLine, HelpPrintsTheUsageAndExitsZero) {
  for (const char* args : {"--help", "-h", "--headless --help", "--help --bogus"}) {
    SCOPED_TRACE(args);
    std::string out;
    EXPECT_EQ(runBinary(args, out), 0);
    EXPECT_EQ(out.rfind("usage: shapefall", 0), 0u) << out;
    EXPECT_NE(out.find("--data-dir DIR"), std::string::npos);
  }
  std::string out;
  EXPECT_EQ(runBinary("--bogus", out), 2);
  EXPECT_TRUE(out.empty());
}
