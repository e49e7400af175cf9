// Both sides of the copy threshold (server/InputCopies::kThreshold), measured
// on one daily board (2026-12-25):
//   - independent honest runs: the bot with its own seed (--bot-seed 1..N,
//     aim noise and choices varied) and hand-made touch scripts (a finger
//     that taps and drags through a pattern of its own; the revive panel is
//     given up or taken with a tap, as a player would). For each run, the
//     largest share of its inputs found in any other run;
//   - nudges of a published run (tests/support/Nudges.hpp): the share of the
//     nudged run's inputs found in the published one, and whether it still
//     verifies.
// Every run is verified by RunVerifier, which makes the signature.
//
//   build/CopyFigures [BOTS [SCRIPTS]]     (defaults 160 and 60)
//
// Prints one line per nudge, the honest runs' largest shares (the top ten
// and a histogram), and the two margins around the threshold.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.hpp"
#include "app/GameSetup.hpp"
#include "app/HeadlessRunner.hpp"
#include "app/RunSession.hpp"
#include "app/RunVerifier.hpp"
#include "daily/DailyChallenge.hpp"
#include "daily/InputSignature.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/input/Input.hpp"
#include "platform/storage/FileWriter.hpp"
#include "platform/ui/CanvasScaler.hpp"
#include "server/InputCopies.hpp"
#include "state/GameState.hpp"
#include "support/Nudges.hpp"
#include "support/TempStorage.hpp"

namespace {

// SHAPEFALL_BENCH_DAY=YYYY-MM-DD measures another day's board.
const game::DailyChallenge kBoard = [] {
  const char* day = std::getenv("SHAPEFALL_BENCH_DAY");
  return *game::DailyChallenge::fromDateText(day ? day : "2026-12-25");
}();

struct Run {
  std::string what;
  std::string bytes;
  app::RunVerifier::Verdict verdict;
};

std::string fileBytes(const std::filesystem::path& p) {
  FILE* f = std::fopen(p.c_str(), "rb");
  std::string out;
  if (!f) return out;
  char buf[65536];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) out.append(buf, n);
  std::fclose(f);
  return out;
}

// The bot's daily run with its own seed, through the command line's path.
// No seed: the bot's one fixed policy.
std::string botRun(std::optional<unsigned long long> botSeed) {
  testing_support::TempStorage storage;
  const std::string file = (storage.dir / "run.sfr").string();
  const std::string seed = botSeed ? std::to_string(*botSeed) : "";
  const std::string data = (storage.dir / "player").string();
  const std::string date = kBoard.date();
  std::vector<const char*> argv = {
      "shapefall", "--headless", "--daily",  date.c_str(), "--autoplay", "--ads",     "none",
      "--frames",  "30000",      "--record", file.c_str(), "--data-dir", data.c_str()};
  if (botSeed) argv.insert(argv.end(), {"--bot-seed", seed.c_str()});
  std::string error;
  auto options = app::CommandLine::parse(static_cast<int>(argv.size()), argv.data(), error);
  if (!options) return {};
  game::gameState().reset();
  std::ostringstream out;
  app::HeadlessRunner(*options).run(out);
  platform::FileWriter::current().drain();
  game::gameState().reset();
  return fileBytes(file);
}

// A touch player of its own: the finger goes down at the pattern's next
// point every `period` frames and stays `hold` frames (dragging toward the
// point after); the revive panel is given up, or taken, with a tap.
std::string touchRun(int script) {
  testing_support::TempStorage storage;
  game::gameState().reset();
  app::CommandLine options;
  options.ads = "none";
  options.seed = 1;
  platform::Engine engine;
  engine.setDrawing(false);
  std::unique_ptr<app::RunSession> session;
  if (!app::GameSetup::prepare(options, engine, &session)) return {};
  std::string error;
  if (!session->startDaily(kBoard, error)) return {};
  // The pattern: points on a figure chosen by the script's number.
  std::uint64_t z = 0x9e3779b97f4a7c15ull * static_cast<std::uint64_t>(script + 1);
  auto next = [&z] {
    z ^= z >> 12;
    z ^= z << 25;
    z ^= z >> 27;
    return static_cast<float>((z * 0x2545f4914f6cdd1dull) >> 40) / 16777216.0f;
  };
  const int period = 20 + static_cast<int>(next() * 100);
  const int hold = 1 + static_cast<int>(next() * static_cast<float>(period - 1));
  const int points = 3 + static_cast<int>(next() * 9);
  const bool takeRevive = next() < 0.5f;
  std::vector<platform::Vec2> pattern;
  for (int i = 0; i < points; ++i)
    pattern.push_back({40.0f + 460.0f * next(), 300.0f + 560.0f * next()});
  const platform::CanvasScaler canvas = engine.canvas();
  bool down = false;
  platform::Vec2 at{270.0f, 600.0f};
  int k = 0;
  for (long frame = 0; frame < 40000; ++frame) {
    const platform::GameObject* over = engine.find("gameOverCanvas/gameOverPanel");
    if (over && over->activeInHierarchy()) break;
    const platform::GameObject* revive = engine.find("reviveCanvas/revivePanel");
    platform::Input& input = engine.input();
    if (revive && revive->activeInHierarchy()) {
      if (down) {
        input.fingerUp(0, canvas.canvasToWindow(at));
        down = false;
      } else {
        at = takeRevive ? platform::Vec2{270.0f, 480.0f} : platform::Vec2{270.0f, 820.0f};
        input.fingerDown(0, canvas.canvasToWindow(at));
        down = true;
      }
    } else if (frame % period == 0) {
      at = pattern[static_cast<std::size_t>(k++) % pattern.size()];
      input.fingerDown(0, canvas.canvasToWindow(at));
      down = true;
    } else if (down && frame % period == hold) {
      input.fingerUp(0, canvas.canvasToWindow(at));
      down = false;
    } else if (down) {
      // A drag toward the next point.
      const platform::Vec2 to = pattern[static_cast<std::size_t>(k) % pattern.size()];
      at = at + (to - at) * 0.02f;
      input.fingerMove(0, canvas.canvasToWindow(at));
    }
    float dt = 1.0f / 60.0f;
    session->beforeFrame(dt);
    engine.frame(dt);
    session->afterFrame(dt);
  }
  std::optional<std::string> bytes = session->lastRunBytes();
  session.reset();
  game::gameState().reset();
  return bytes.value_or(std::string());
}

Run verified(std::string what, std::string bytes) {
  Run r{std::move(what), std::move(bytes), {}};
  const app::RunVerifier::Verdict first = app::RunVerifier::verify(kBoard, 0, r.bytes);
  r.verdict = app::RunVerifier::verify(kBoard, first.score, r.bytes);
  return r;
}

double shareOf(const Run& a, const Run& b) {
  const auto sa = game::InputSignature::fromHex(a.verdict.inputs);
  const auto sb = game::InputSignature::fromHex(b.verdict.inputs);
  if (!sa || !sb) return -1.0;
  return game::InputSignature::shareOf(*sa, *sb).value_or(-1.0);
}

}  // namespace

int main(int argc, char** argv) {
  const int bots = argc > 1 ? std::atoi(argv[1]) : 160;
  const int scripts = argc > 2 ? std::atoi(argv[2]) : 60;
  std::vector<Run> honest;
  for (int i = 1; i <= bots; ++i)
    honest.push_back(verified("bot seed " + std::to_string(i), botRun(i)));
  for (int i = 0; i < scripts; ++i)
    honest.push_back(verified("touch script " + std::to_string(i), touchRun(i)));
  int failed = 0;
  for (const Run& r : honest)
    if (!r.verdict.verified) {
      ++failed;
      std::printf("not verified: %s (%s)\n", r.what.c_str(), r.verdict.reason.c_str());
    }

  // The published run: the fixed bot's (it is on every board, the one a
  // copier would take first).
  const Run published = verified("published", botRun(std::nullopt));
  std::printf("published run: score %lld, %llu frames\n",
              static_cast<long long>(published.verdict.score),
              static_cast<unsigned long long>(published.verdict.frames));
  double leastNudge = 2.0;
  for (const testing_support::Nudge& n : testing_support::nudgesOf(published.bytes, true)) {
    const Run r =
        verified(n.what, testing_support::endedLikeACopier(n.bytes, [](const std::string& b) {
                   return app::RunVerifier::verify(kBoard, 0, b).reason.find(" claimed, ") !=
                          std::string::npos;
                 }));
    const double s = shareOf(r, published);
    std::printf("nudge %-48s share %.3f  %s score %lld%s\n", n.what.c_str(), s,
                r.verdict.verified ? "verified" : "REJECTED",
                static_cast<long long>(r.verdict.score),
                r.verdict.course == published.verdict.course ? " (same course)" : "");
    if (r.verdict.verified) leastNudge = std::min(leastNudge, s);
  }

  std::vector<std::pair<double, std::string>> largest;
  int histogram[11] = {};
  for (std::size_t i = 0; i < honest.size(); ++i) {
    if (!honest[i].verdict.verified) continue;
    double best = 0.0;
    std::string with;
    for (std::size_t j = 0; j < honest.size(); ++j) {
      if (i == j || !honest[j].verdict.verified) continue;
      const double s = shareOf(honest[i], honest[j]);
      if (s > best) {
        best = s;
        with = honest[j].what;
      }
    }
    const double p = shareOf(honest[i], published);
    if (p > best) {
      best = p;
      with = "the published run";
    }
    largest.emplace_back(best, honest[i].what + " in " + with);
    ++histogram[std::min(10, static_cast<int>(best * 10.0))];
  }
  std::sort(largest.rbegin(), largest.rend());
  std::printf("honest runs verified: %zu of %zu (%d not)\n", largest.size(), honest.size(), failed);
  for (std::size_t i = 0; i < std::min<std::size_t>(10, largest.size()); ++i)
    std::printf("honest largest share %.3f  %s\n", largest[i].first, largest[i].second.c_str());
  std::printf("histogram of each honest run's largest share:");
  for (int b = 0; b <= 10; ++b) std::printf(" %.1f:%d", b / 10.0, histogram[b]);
  std::printf("\n");
  const double mostHonest = largest.empty() ? 0.0 : largest.front().first;
  std::printf(
      "threshold %.2f: honest at most %.3f (margin %.3f), nudges at least %.3f (margin %.3f)\n",
      server::InputCopies::kThreshold, mostHonest, server::InputCopies::kThreshold - mostHonest,
      leastNudge, leastNudge - server::InputCopies::kThreshold);
  return 0;
}
