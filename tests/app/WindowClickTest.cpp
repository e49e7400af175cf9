#ifdef SHAPEFALL_HAS_SDL

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

bool have(const char* tool) {
  return std::system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace

// The real binary in a real window under Xvfb: one xdotool click (press and
// release back to back, as a mouse click or a touchpad tap brings them) on
// the start menu's UPGRADES tile opens the upgrade page, whose start writes
// its "numberballslevelupgrade is" line to the log.
TEST(WindowClick, AQuickClickOnUpgradesOpensTheUpgradePage) {
  if (!have("xvfb-run") || !have("xdotool"))
    GTEST_SKIP() << "xvfb-run or xdotool is missing: scripts/setup.sh installs them";
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("shapefall-click-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path log = dir / "log.txt";
  // The tile sits at (78, 132) of the 540 x 960 reference window, counted
  // from the bottom left; xdotool counts from the top left.
  const std::string script =
      "\"" SHAPEFALL_BINARY "\" --frames 1200 --ads none --data-dir '" + dir.string() +
      "' --log '" + log.string() +
      "' >/dev/null 2>&1 & pid=$!; "
      "win=$(xdotool search --sync --onlyvisible --name shapefall | head -1); "
      "for i in $(seq 100); do grep -q False '" +
      log.string() +
      "' 2>/dev/null && break; sleep 0.05; done; "
      "sleep 1; "  // past the start menu's 0.5 s cover
      "eval $(xdotool getwindowgeometry --shell $win); "
      "xdotool mousemove --window $win $((78 * WIDTH / 540)) $((HEIGHT - 132 * HEIGHT / 960)) "
      "click 1; "
      "for i in $(seq 100); do grep -q 'numberballslevelupgrade is' '" +
      log.string() +
      "' && break; sleep 0.05; done; "
      "kill $pid; wait $pid; true";
  const std::string command =
      "ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 1280x1024x24' sh -c \"$SCRIPT\"";
  ASSERT_EQ(setenv("SCRIPT", script.c_str(), 1), 0);
  ASSERT_EQ(std::system(command.c_str()), 0) << script;
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  fs::remove_all(dir);
  EXPECT_NE(text.str().find("numberballslevelupgrade is"), std::string::npos) << text.str();
}

#endif  // SHAPEFALL_HAS_SDL
