#include "server/VerifierProcess.hpp"

#include <signal.h>

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <utility>

#include "daily/InputSignature.hpp"
#include "server/ChildProcess.hpp"

namespace server {

namespace {

constexpr std::size_t kOutputCap = 64 * 1024;
// The verifier's exit codes.
constexpr int kExitVerified = 0;
constexpr int kExitUsage = 2;
constexpr int kExitRejected = 3;
constexpr int kExitNoSandbox = 4;

VerifierOutcome rejected(std::string reason) {
  return {VerifierOutcome::Kind::Rejected, 0, {}, std::move(reason), {}, 0, {}};
}

VerifierOutcome failed(VerifierOutcome::Kind kind, std::string why) {
  return {kind, 0, {}, std::move(why), {}, 0, {}};
}

VerifierOutcome unavailable(std::string why) {
  return failed(VerifierOutcome::Kind::Unavailable, std::move(why));
}

// The last line the program printed, as JSON (a null value when it is not).
nlohmann::json lastLine(const std::string& output) {
  std::string text = output;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  const auto start = text.rfind('\n');
  return nlohmann::json::parse(start == std::string::npos ? text : text.substr(start + 1), nullptr,
                               false);
}

// The "sandbox: ..." line before the verdict, if any.
std::string sandboxNote(const std::string& output) {
  constexpr std::string_view kPrefix = "sandbox: ";
  const auto at = output.starts_with(kPrefix) ? 0 : output.find("\n" + std::string(kPrefix));
  if (at == std::string::npos) return {};
  const auto from = at == 0 ? kPrefix.size() : at + 1 + kPrefix.size();
  return output.substr(from, output.find('\n', from) - from);
}

}  // namespace

VerifierProcess::VerifierProcess(std::filesystem::path program, VerifierLimits limits,
                                 std::string user)
    : program_(std::move(program)), limits_(limits), user_(std::move(user)) {}

VerifierOutcome VerifierProcess::verify(const std::string& board, std::int64_t claimed,
                                        const std::string& replay,
                                        const std::function<bool()>& tick) const {
  ChildProcess::Exit exit;
  try {
    std::vector<std::string> args{program_.string(), "--board", board, "--claimed",
                                  std::to_string(claimed)};
    if (!user_.empty()) args.insert(args.end(), {"--user", user_});
    ChildProcess child(program_.string(), args, {limits_.cpuSeconds, limits_.addressSpaceBytes},
                       replay);
    exit = child.wait(limits_.wallTime, kOutputCap, tick);
  } catch (const std::exception& e) {
    return failed(VerifierOutcome::Kind::Missing, e.what());
  }
  VerifierOutcome outcome = judge(exit, claimed);
  outcome.sandbox = sandboxNote(exit.output);
  outcome.cpuMs = exit.cpuMs;
  return outcome;
}

VerifierOutcome VerifierProcess::judge(const ChildProcess::Exit& exit, std::int64_t claimed) {
  if (exit.stopped) return failed(VerifierOutcome::Kind::Stopped, "stopped");
  // The CPU limit comes first for a replay that asks for too much work; the
  // wall time running out before it means the child waited, not worked.
  if (exit.timedOut) return failed(VerifierOutcome::Kind::Hung, "no verdict within the wall time");
  if (exit.signal) {
    // SIGXCPU at the soft CPU limit, SIGKILL at the hard one a second later.
    if (*exit.signal == SIGXCPU || *exit.signal == SIGKILL)
      return rejected("the replay takes too long to verify");
    // The sandbox's answers to what the replay made the verifier do.
    if (*exit.signal == SIGSYS) return rejected("the replay could not be played");
    if (*exit.signal == SIGXFSZ) return rejected("the replay could not be played");
    return failed(VerifierOutcome::Kind::Crashed,
                  "the verifier died of signal " + std::to_string(*exit.signal));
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
    return {VerifierOutcome::Kind::Verified,
            score,
            line["course"].get<std::string>(),
            {},
            {},
            0,
            *inputs};
  }
  if (code == kExitRejected) {
    if (line.is_object() && line.contains("reason") && line["reason"].is_string())
      return rejected(line["reason"].get<std::string>());
    return unavailable("the verifier rejected the run without a reason: " + exit.output);
  }
  if (code == kExitUsage) return unavailable("the verifier refused its command line");
  if (code == kExitNoSandbox) {
    constexpr std::string_view kFailed = "sandbox failed: ";
    const auto at = exit.output.find(kFailed);
    const std::string why =
        at == std::string::npos
            ? std::string("?")
            : exit.output.substr(at + kFailed.size(),
                                 exit.output.find('\n', at) - at - kFailed.size());
    return unavailable("the verifier cannot shut itself in: " + why);
  }
  // Any other end: a missing library (127), an assertion, an allocation
  // refused under the address-space limit. Whose doing it was, the check on
  // a known run tells.
  return failed(VerifierOutcome::Kind::Crashed, "the verifier exited with " + std::to_string(code));
}

}  // namespace server
