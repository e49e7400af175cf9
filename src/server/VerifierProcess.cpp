#include "server/VerifierProcess.hpp"

#include <signal.h>

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <utility>

#include "daily/InputSignature.hpp"
#include "server/ChildProcess.hpp"
#include "server/TempFile.hpp"

namespace server {

namespace {

constexpr std::size_t kOutputCap = 64 * 1024;
// The verifier's exit codes.
constexpr int kExitVerified = 0;
constexpr int kExitUsage = 2;
constexpr int kExitRejected = 3;

VerifierOutcome rejected(std::string reason) {
  return {VerifierOutcome::Kind::Rejected, 0, {}, std::move(reason), {}};
}

VerifierOutcome unavailable(std::string why) {
  return {VerifierOutcome::Kind::Unavailable, 0, {}, std::move(why), {}};
}

// The last line the program printed, as JSON (a null value when it is not).
nlohmann::json lastLine(const std::string& output) {
  std::string text = output;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  const auto start = text.rfind('\n');
  return nlohmann::json::parse(start == std::string::npos ? text : text.substr(start + 1), nullptr,
                               false);
}

}  // namespace

VerifierProcess::VerifierProcess(std::filesystem::path program, VerifierLimits limits)
    : program_(std::move(program)), limits_(limits) {}

VerifierOutcome VerifierProcess::verify(const std::string& board, std::int64_t claimed,
                                        const std::string& replay,
                                        const std::function<bool()>& tick) const {
  ChildProcess::Exit exit;
  try {
    TempFile file(replay);
    ChildProcess child(program_.string(),
                       {program_.string(), "--board", board, "--claimed", std::to_string(claimed),
                        file.path().string()},
                       {limits_.cpuSeconds, limits_.addressSpaceBytes});
    exit = child.wait(limits_.wallTime, kOutputCap, tick);
  } catch (const std::exception& e) {
    return unavailable(e.what());
  }
  if (exit.stopped) return unavailable("stopped");
  if (exit.timedOut) return rejected("the replay takes too long to verify");
  if (exit.signal) {
    // SIGXCPU at the soft CPU limit, SIGKILL at the hard one.
    if (*exit.signal == SIGXCPU || *exit.signal == SIGKILL)
      return rejected("the replay takes too long to verify");
    return rejected("the replay could not be played");
  }
  const nlohmann::json line = lastLine(exit.output);
  const int code = exit.code.value_or(-1);
  if (code == kExitVerified) {
    if (!line.is_object() || line.value("verdict", "") != "verified" || !line.contains("score") ||
        !line["score"].is_number_integer() || !line.contains("course") ||
        !line["course"].is_string() || !line.contains("inputs") || !line["inputs"].is_string())
      return unavailable("the verifier's verdict line is not one we know: " + exit.output);
    const std::optional<std::string> inputs =
        game::InputSignature::fromHex(line["inputs"].get<std::string>());
    if (!inputs) return unavailable("the verifier's input signature is not one we know");
    const auto score = line["score"].get<std::int64_t>();
    // The verifier compares the claim too; a mismatch here is never ranked.
    if (score != claimed)
      return rejected("score " + std::to_string(claimed) + " claimed, " + std::to_string(score) +
                      " played");
    return {VerifierOutcome::Kind::Verified, score, line["course"].get<std::string>(), {}, *inputs};
  }
  if (code == kExitRejected) {
    if (line.is_object() && line.contains("reason") && line["reason"].is_string())
      return rejected(line["reason"].get<std::string>());
    return rejected("rejected");
  }
  if (code == kExitUsage) return unavailable("the verifier refused its command line");
  // Any other end (an allocation refused under the address-space limit, an
  // assertion) is the replay's doing: the same bytes would do it again.
  return rejected("the replay could not be played");
}

}  // namespace server
