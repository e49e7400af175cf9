#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/CommandLine.hpp"

using app::CommandLine;

namespace {

// Puts the program name in front, since argv[0] is not a flag: {"--bogus"} reaches the parser as
// two arguments. The list is taken by value, so the insert changes only this copy.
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
  // A single value leaves the cycle empty, and frameTime then gives dt for any frame.
  EXPECT_TRUE(one->dtCycle.empty());
  EXPECT_EQ(one->frameTime(0), 0.02f);
  EXPECT_EQ(one->frameTime(7), 0.02f);
  auto list = parse({"--headless", "--frames", "5", "--dt", "0.01,0.05,0.03"}, error);
  ASSERT_TRUE(list) << error;
  EXPECT_EQ(list->dt, 0.01f);  // the screenshot's and the first frame's
  // Three values repeat every three frames: frame 3 is back at 0.01, frame 4 takes 0.05, and frame
  // 6 starts the third turn.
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
      {"--headless", "--frames", "1", "--scene", "9"},  // past the last scene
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
      {"--headless", "--frames", "1", "--link"},
      {"--headless", "--frames", "1", "--link", "ABC"},        // too short for a code
      {"--headless", "--frames", "1", "--link", "ABCD-2O45"},  // O is no code's letter
      {"--screenshot", "a.png"},
      {"--headless", "--frames", "20736001"},  // past 24 hours at 240 Hz
      {"--headless", "--frames", "99999999999"},
      {"--headless", "--frames", "1", "--log-level", "loud"},
  };
  for (const auto& args : bad) {
    std::string error;
    EXPECT_FALSE(parse(args, error)) << args[0];
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(error.find('\n'), std::string::npos);
  }
}

TEST(CommandLine, BinaryExitsWithTwoOnABadFlagAndPrintsTheInitialRecord) {
  // std::system answers a wait status with the exit code in its second byte: code 2 comes back as
  // 512, and 512 >> 8 is 2.
  EXPECT_EQ(std::system(SHAPEFALL_BINARY " --frames nope 2>/dev/null") >> 8, 2);
  FILE* p = popen(SHAPEFALL_BINARY " --headless --frames 10 --print-state 2>/dev/null", "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[4096];
  while (std::size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  // The output is read to its end before pclose, which waits for the process; a status of 0 means
  // a normal exit with code 0.
  EXPECT_EQ(pclose(p), 0);
  // rfind from position 0 can match only at the very start, so this line must come first.
  EXPECT_EQ(out.rfind("SceneTransition.money=0\n", 0), 0u);
  // The newlines on both sides pin the whole line: a level of 60 would not match.
  EXPECT_NE(out.find("\nUpgradeMenu.numberBallsLevel=6\n"), std::string::npos);
  EXPECT_NE(out.find("\nBallMovement.multiplier=1.5\n"), std::string::npos);
}

namespace {

// Runs the real binary; answers its exit code and what it printed on stdout.
int runBinary(const std::string& args, std::string& out) {
  // The shell splits args at spaces, so one string can hold several flags.
  const std::string command = std::string(SHAPEFALL_BINARY) + " " + args + " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  char buf[512];
  out.clear();
  while (std::fgets(buf, sizeof buf, pipe)) out += buf;
  const int status = pclose(pipe);
  // -1 cannot be mistaken for an exit code, which lies in 0..255.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

// --help prints the usage on stdout and exits 0, wherever it stands; an
// unknown flag still fails with code 2.
TEST(CommandLine, HelpPrintsTheUsageAndExitsZero) {
  // Help wins over what would otherwise be refused: --headless without a frame count, and an
  // unknown flag after it.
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

namespace {

// Runs the real binary; answers its exit code and what it wrote on stderr.
int runForErrors(const std::string& args, std::string& err) {
  const std::string command = std::string(SHAPEFALL_BINARY) + " " + args + " 2>&1 >/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  char buf[512];
  err.clear();
  while (std::fgets(buf, sizeof buf, pipe)) err += buf;
  const int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

// A path that cannot serve is refused at start, before any frame: code 2
// and one line naming the flag and the path.
TEST(CommandLine, EveryPathIsCheckedAtStartWithCodeTwo) {
  struct Case {
    const char* args;
    const char* says;
  };
  const Case cases[] = {
      {"--headless --frames 1 --font /nonexistent/Font.ttf",
       "--font: no such file: /nonexistent/Font.ttf"},
      {"--headless --frames 1 --font /tmp", "--font: a folder, not a file: /tmp"},
      {"--screenshot /nonexistent/shots/a.png --frames 1",
       "--screenshot: no such folder: /nonexistent/shots"},
      {"--headless --frames 1 --record /nonexistent/r.sfr",
       "--record: no such folder: /nonexistent"},
      {"--headless --frames 1 --log /nonexistent/l.log", "--log: no such folder: /nonexistent"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    std::string err;
    EXPECT_EQ(runForErrors(c.args, err), 2);
    EXPECT_EQ(err, std::string("shapefall: ") + c.says + "\n");
  }
}

// --help gives every flag of the synopsis a line of its own, and the exit codes.
TEST(CommandLine, HelpExplainsEveryFlagAndTheExitCodes) {
  const std::string help = CommandLine::usage();
  for (const char* flag :
       {"--headless",  "--screenshot", "--frames",   "--dt",   "--scene",       "--seed",
        "--data-dir",  "--autoplay",   "--bot-seed", "--tap",  "--print-state", "--log ",
        "--log-level", "--ads",        "--stats",    "--font", "--record",      "--replay",
        "--speed",     "--daily",      "--server",   "--help"}) {
    SCOPED_TRACE(flag);
    EXPECT_NE(help.find(std::string("\n  ") + flag), std::string::npos);
  }
  EXPECT_NE(help.find("exit codes: 0"), std::string::npos);
  EXPECT_NE(help.find(" 2 a bad flag"), std::string::npos);
}

// Headless --autoplay from the start menu plays a run (the bot taps PLAY);
// a run whose progress cannot be saved (the settings file's place is taken
// by a folder) says so in one line and exits 1 instead of 0.
TEST(CommandLine, HeadlessAutoplayPlaysFromTheMenuAndAFailedSaveIsAnError) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("shapefall-nosave-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "settings.txt");
  std::string err;
  const int code =
      runForErrors("--headless --autoplay --frames 900 --seed 3 --data-dir " + dir.string(), err);
  std::string out;
  runBinary("--headless --autoplay --frames 900 --seed 3 --data-dir " + dir.string() + "-ok", out);
  std::filesystem::remove_all(dir);
  std::filesystem::remove_all(dir.string() + "-ok");
  EXPECT_EQ(code, 1);
  EXPECT_EQ(err.rfind("shapefall: progress not saved: ", 0), 0u) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  // The bot left the menu and played.
  EXPECT_EQ(out.find("score=0 "), std::string::npos) << out;
  EXPECT_NE(out.find("summary: frames=900 "), std::string::npos) << out;
}
