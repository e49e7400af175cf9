/*
 * Turns argv into a checked CommandLine, or into one line of error text. parse walks the arguments
 * once, left to right, and stores a value only once it has been taken as valid or the whole result
 * is given up. Rules about flags used together wait until the loop has ended, so the order in
 * which flags are typed does not matter to them. pathProblem is a separate step on a parsed
 * result: it looks at the disk, where parse judges the text.
 */
#include "app/CommandLine.hpp"

#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "daily/DailyChallenge.hpp"
#include "menus/SceneIndex.hpp"
#include "online/ProfileApi.hpp"
#include "online/ServerAddress.hpp"

namespace app {
namespace {

// Takes the text as one number of type T, or fails. from_chars skips no leading space, takes no
// plus sign and ignores the locale, so the decimal point is a dot everywhere.
template <typename T>
bool parseNumber(std::string_view text, T& out) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  // from_chars stops at the first character it cannot use, so the end check is what refuses
  // trailing text: "12x" reads 12 and leaves ptr on the x. By then out already holds 12, so a
  // caller must drop it on false. A number too large for T comes back as an error in ec.
  return ec == std::errc{} && ptr == end;
}

bool parseTap(std::string_view text, replay::ScriptedTap& tap) {
  const auto comma = text.find(',');
  const auto at = text.find('@');
  // With the @ known to come after the comma, the length at - comma - 1 below cannot wrap around.
  // For "270,376@45" the comma is at 3 and the @ at 7, so y is the 3 characters from 4: "376".
  if (comma == std::string_view::npos || at == std::string_view::npos || at < comma) return false;
  return parseNumber(text.substr(0, comma), tap.x) &&
         parseNumber(text.substr(comma + 1, at - comma - 1), tap.y) &&
         parseNumber(text.substr(at + 1), tap.frame) && tap.frame >= 0 && std::isfinite(tap.x) &&
         std::isfinite(tap.y);
}

// "S" or "S,S,...": each a frame time in (0, 1] seconds.
bool parseFrameTimes(std::string_view text, std::vector<float>& out) {
  out.clear();
  for (;;) {
    const auto comma = text.find(',');
    float dt = 0.0f;
    // from_chars also reads "nan" and "inf". A NaN fails both range comparisons and would slip
    // through them, so isfinite has to be asked as well. For the last item comma is npos and
    // substr takes all that is left.
    if (!parseNumber(text.substr(0, comma), dt) || !std::isfinite(dt) || dt <= 0.0f || dt > 1.0f)
      return false;
    out.push_back(dt);
    if (comma == std::string_view::npos) return true;
    // A trailing comma leaves an empty text here, which the next turn refuses: "0.01," is an
    // error, not a list of one.
    text.remove_prefix(comma + 1);
  }
}

}  // namespace

const char* CommandLine::usage() {
  // The figure 20736000 in the --frames line is kMaxFrames written out by hand; a change to the
  // constant must be made here too. The text has no final newline.
  return "usage: shapefall [--headless | --screenshot FILE.png] [--frames N] [--dt S[,S...]]\n"
         "                 [--scene K] [--seed N] [--data-dir DIR] [--autoplay [--bot-seed N]]\n"
         "                 [--tap X,Y@FRAME ...] [--print-state] [--log FILE|-]\n"
         "                 [--log-level info|debug] [--ads none|demo]\n"
         "                 [--stats] [--font FILE] [--record FILE] [--replay FILE]\n"
         "                 [--speed 1|2|3] [--daily [YYYY-MM-DD]]\n"
         "                 [--server http://HOST:PORT] [--link CODE]\n"
         "       shapefall --help\n"
         "\n"
         "  (no flag)             play in a window, from the start menu\n"
         "  --headless            no window: run --frames N game frames and stop\n"
         "  --screenshot FILE.png render --frames N frames in a window, save the last as PNG\n"
         "  --frames N            game frames to run (at most 20736000, 24 h at 240 Hz)\n"
         "  --dt S[,S...]         headless frame time in seconds (0 < S <= 1), or a cycle of them\n"
         "  --scene K             start in scene K: 0 menu, 1 game, 2 upgrades, 3 themes, 4 "
         "credits\n"
         "  --seed N              seed the shared random generator: a repeatable run\n"
         "  --data-dir DIR        the save folder (created when missing)\n"
         "  --autoplay            a bot plays: it starts a run, aims low and dismisses panels\n"
         "  --bot-seed N          with --autoplay: seed the bot's own choices apart from the "
         "game's\n"
         "  --tap X,Y@FRAME       tap reference-canvas pixel X,Y (origin top left) in FRAME\n"
         "  --print-state         print the game-wide record as Owner.field=value at the end\n"
         "  --log FILE|-          write every log line to FILE, or to stderr for -\n"
         "  --log-level LEVEL     info (default) or debug: debug keeps the game's diagnostic "
         "lines\n"
         "                        in the window's shapefall.log\n"
         "  --ads none|demo       no revive videos, or the local demo video (the default)\n"
         "  --stats               print frame-time figures (headless: the ball solver's)\n"
         "  --font FILE           the TrueType font to draw with\n"
         "  --record FILE         write the run as a replay (in a window, the last run)\n"
         "  --replay FILE         play a recorded run instead of live input\n"
         "  --speed 1|2|3         game frames per drawn frame (fast-forward)\n"
         "  --daily [YYYY-MM-DD]  play that UTC day's challenge (today's without a date)\n"
         "  --server URL          where daily runs are sent: http://HOST[:PORT]\n"
         "  --link CODE           join the player of a code from LINK A DEVICE on another\n"
         "                        device; the progress here is merged into it\n"
         "  --help, -h            this text\n"
         "\n"
         "exit codes: 0 done; 1 the run failed (no display, a save or screenshot not written);\n"
         "            2 a bad flag, value, path or replay";
}

std::optional<std::string> CommandLine::pathProblem() const {
  namespace fs = std::filesystem;
  std::error_code ec;
  // An empty path means the flag was not given, so it passes. With ec passed in, the filesystem
  // calls report trouble as false instead of throwing, and a path that cannot be examined is
  // answered as missing.
  const auto readableFile = [&](const char* flag,
                                const std::string& p) -> std::optional<std::string> {
    if (p.empty()) return std::nullopt;
    if (!fs::exists(p, ec)) return std::string(flag) + ": no such file: " + p;
    if (fs::is_directory(p, ec)) return std::string(flag) + ": a folder, not a file: " + p;
    if (::access(p.c_str(), R_OK) != 0) return std::string(flag) + ": cannot read " + p;
    return std::nullopt;
  };
  const auto folderOf = [&](const char* flag, const std::string& p) -> std::optional<std::string> {
    if (p.empty() || p == "-") return std::nullopt;
    const fs::path parent = fs::path(p).parent_path();
    // "run.png" has no parent part and passes without a look at the disk; for "out/run.png" the
    // folder "out" must exist and be writable.
    if (parent.empty()) return std::nullopt;  // the working folder
    if (!fs::is_directory(parent, ec))
      return std::string(flag) + ": no such folder: " + parent.string();
    if (::access(parent.c_str(), W_OK) != 0)
      return std::string(flag) + ": cannot write into " + parent.string();
    return std::nullopt;
  };
  if (auto p = readableFile("--font", font)) return p;
  if (auto p = folderOf("--screenshot", screenshot)) return p;
  if (auto p = folderOf("--record", record)) return p;
  if (auto p = folderOf("--log", logFile)) return p;
  return std::nullopt;
}

std::optional<CommandLine> CommandLine::parse(int argc, const char* const* argv,
                                              std::string& error) {
  CommandLine cl;
  bool sceneGiven = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view flag = argv[i];
    // Flags that take a value read it here; a missing value is an error.
    auto value = [&](std::string_view& out) {
      // A value is whatever argument comes next, even one that starts with a dash: "--log -" needs
      // that, and "--seed --headless" is reported as a bad value for --seed. Moving i on keeps the
      // loop from reading the value as a flag.
      if (i + 1 >= argc) {
        error = "missing value for " + std::string(flag);
        return false;
      }
      out = argv[++i];
      return true;
    };
    auto bad = [&](std::string_view v) {
      error = "bad value for " + std::string(flag) + ": '" + std::string(v) + "'";
      return std::nullopt;
    };
    std::string_view v;
    // Help returns at once, so later arguments are not read and the checks after the loop do not
    // run. A bad flag before it has already ended the parse.
    if (flag == "--help" || flag == "-h") {
      cl.help = true;
      return cl;
    }
    if (flag == "--headless") {
      cl.mode = Mode::Headless;
    } else if (flag == "--print-state") {
      cl.printState = true;
    } else if (flag == "--autoplay") {
      cl.autoplay = true;
    } else if (flag == "--stats") {
      cl.stats = true;
    } else if (flag == "--frames") {
      if (!value(v)) return std::nullopt;
      // A typed negative number is refused because -1 is the mark for "not given", which the
      // checks after the loop rely on. Zero is allowed here.
      if (!parseNumber(v, cl.frames) || cl.frames < 0) return bad(v);
      if (cl.frames > kMaxFrames) {
        error = "--frames " + std::string(v) + " is more than a run may hold (" +
                std::to_string(kMaxFrames) + ": 24 hours at 240 frames a second)";
        return std::nullopt;
      }
    } else if (flag == "--dt") {
      if (!value(v)) return std::nullopt;
      if (!parseFrameTimes(v, cl.dtCycle)) return bad(v);
      cl.dt = cl.dtCycle.front();
      // A single time lives in dt alone, since frameTime uses dt when the cycle is empty.
      // "0.01,0.02" keeps both in the cycle and sets dt to 0.01.
      if (cl.dtCycle.size() == 1) cl.dtCycle.clear();
    } else if (flag == "--scene") {
      if (!value(v)) return std::nullopt;
      // Scene 0 is both the default and a value one may type, so cl.scene alone cannot tell the
      // checks below whether the flag was used.
      sceneGiven = true;
      if (!parseNumber(v, cl.scene) || cl.scene < 0 || cl.scene > game::menus::kLastScene)
        return bad(v);
    } else if (flag == "--seed") {
      if (!value(v)) return std::nullopt;
      unsigned long long s = 0;
      // Reading into an unsigned type makes from_chars refuse a minus sign. The optional keeps a
      // typed seed of 0 apart from no seed.
      if (!parseNumber(v, s)) return bad(v);
      cl.seed = s;
    } else if (flag == "--bot-seed") {
      if (!value(v)) return std::nullopt;
      unsigned long long s = 0;
      if (!parseNumber(v, s)) return bad(v);
      cl.botSeed = s;
    } else if (flag == "--data-dir") {
      if (!value(v)) return std::nullopt;
      if (v.empty()) return bad(v);
      cl.dataDir = v;
    } else if (flag == "--log") {
      if (!value(v)) return std::nullopt;
      if (v.empty()) return bad(v);
      cl.logFile = v;
    } else if (flag == "--log-level") {
      if (!value(v)) return std::nullopt;
      if (v != "debug" && v != "info") return bad(v);
      cl.logDebug = v == "debug";
    } else if (flag == "--tap") {
      if (!value(v)) return std::nullopt;
      replay::ScriptedTap tap;
      if (!parseTap(v, tap)) return bad(v);
      cl.taps.push_back(tap);
    } else if (flag == "--screenshot") {
      if (!value(v)) return std::nullopt;
      if (v.empty()) return bad(v);
      cl.mode = Mode::Screenshot;
      cl.screenshot = v;
    } else if (flag == "--font") {
      if (!value(v)) return std::nullopt;
      if (v.empty()) return bad(v);
      cl.font = v;
    } else if (flag == "--record" || flag == "--replay") {
      if (!value(v)) return std::nullopt;
      // Empty text is refused because it stands for "not given" later on: an empty --replay would
      // skip the replay checks below.
      if (v.empty()) return bad(v);
      (flag == "--record" ? cl.record : cl.replay) = v;
    } else if (flag == "--daily") {
      // The date is optional: a next argument that is not a flag is it.
      cl.daily = "";
      // A following flag is left for the next turn of the loop, so "--daily --stats" means today
      // with --stats on. The empty text set above marks today.
      if (i + 1 < argc && std::string_view(argv[i + 1]).substr(0, 1) != "-") {
        v = argv[++i];
        if (!game::DailyChallenge::fromDateText(v)) return bad(v);
        cl.daily = v;
      }
    } else if (flag == "--server") {
      if (!value(v)) return std::nullopt;
      std::string why;
      std::optional<std::string> address = game::ServerAddress::parse(v, why);
      if (!address) {
        error = "bad --server: " + (why.empty() ? std::string("empty") : why);
        return std::nullopt;
      }
      cl.server = *address;
    } else if (flag == "--link") {
      if (!value(v)) return std::nullopt;
      // normalCode serves only as a check here; the code is kept as it was typed.
      if (!game::ProfileApi::normalCode(std::string(v))) return bad(v);
      cl.link = std::string(v);
    } else if (flag == "--speed") {
      if (!value(v)) return std::nullopt;
      if (!parseNumber(v, cl.speed) || cl.speed < 1 || cl.speed > 3) return bad(v);
    } else if (flag == "--ads") {
      if (!value(v)) return std::nullopt;
      if (v != "none" && v != "demo") return bad(v);
      cl.ads = v;
    } else {
      error = "unknown flag: " + std::string(flag);
      return std::nullopt;
    }
  }
  // Checked after the loop, so --bot-seed may come before --autoplay.
  if (cl.botSeed && !cl.autoplay) {
    error = "--bot-seed seeds the bot: it needs --autoplay";
    return std::nullopt;
  }
  if (!cl.replay.empty()) {
    // The replay brings its own seed, profile and input.
    const char* clash = !cl.record.empty()    ? "--record"
                        : cl.seed             ? "--seed"
                        : cl.autoplay         ? "--autoplay"
                        : !cl.taps.empty()    ? "--tap"
                        : !cl.dataDir.empty() ? "--data-dir"
                        : sceneGiven          ? "--scene"
                        : cl.daily            ? "--daily"
                                              : nullptr;
    // The chain above names the first clash in its own order, not the order typed. --bot-seed
    // needs no entry: it requires --autoplay, which is listed.
    if (clash) {
      error = std::string("--replay plays a recorded run; it takes no ") + clash;
      return std::nullopt;
    }
  } else if (cl.daily) {
    // The day's challenge brings its own seed, profile and scene.
    const char* clash = cl.seed ? "--seed" : sceneGiven ? "--scene" : nullptr;
    if (clash) {
      error = std::string("--daily plays the day's challenge; it takes no ") + clash;
      return std::nullopt;
    }
  }
  // A replay is exempt from needing --frames. For other headless runs "--frames 0" passes, as only
  // a negative count means the flag was absent.
  if (cl.replay.empty() && cl.mode == Mode::Headless && cl.frames < 0) {
    error = "--headless needs --frames N";
    return std::nullopt;
  }
  // The picture is the last frame drawn, so at least one is needed, with a replay as well.
  if (cl.mode == Mode::Screenshot && cl.frames < 1) {
    error = "--screenshot needs --frames N with N >= 1";
    return std::nullopt;
  }
  return cl;
}

}  // namespace app
