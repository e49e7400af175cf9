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
  return {VerifierOutcome::Kind::Rejected, 0, {}, std::move(reason), {}, {}};
}

VerifierOutcome unavailable(std::string why) {
  return {VerifierOutcome::Kind::Unavailable, 0, {}, std::move(why), {}, {}};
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
    return unavailable(e.what());
  }
  VerifierOutcome outcome = judge(exit, claimed);
  outcome.sandbox = sandboxNote(exit.output);
  return outcome;
}

VerifierOutcome VerifierProcess::judge(const ChildProcess::Exit& exit, std::int64_t claimed) {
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
    return {
        VerifierOutcome::Kind::Verified, score, line["course"].get<std::string>(), {}, {}, *inputs};
  }
  if (code == kExitRejected) {
    if (line.is_object() && line.contains("reason") && line["reason"].is_string())
      return rejected(line["reason"].get<std::string>());
    return rejected("rejected");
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
  // Any other end (an allocation refused under the address-space limit, an
  // assertion) is the replay's doing: the same bytes would do it again.
  return rejected("the replay could not be played");
}

}  // namespace server
