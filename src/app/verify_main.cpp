// shapefall-verify: plays a submitted daily run again and prints the verdict
// as one JSON line (see RunVerifier). The server runs it in a child process
// under CPU, memory and wall-time limits, with the replay on its standard
// input:
//   shapefall-verify --board daily-YYYY-MM-DD --claimed N [--user NAME] [FILE]
// Everything it needs is loaded first; then it shuts itself in
// (VerifierSandbox) and only then reads the replay, from FILE when one is
// named (opened before, read after) or else from standard input. A line
// "sandbox: ..." before the verdict says what the kernel would not give.
// Exit 0 verified, 3 rejected, 2 a usage error (bad flags, no such file), 4
// the sandbox cannot be entered ("sandbox failed: ..." on stdout).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "app/RunVerifier.hpp"
#include "app/VerifierSandbox.hpp"
#include "daily/DailyChallenge.hpp"
#include "platform/storage/FileStore.hpp"
#include "replay/ReplayCodec.hpp"

namespace {

int usage(const std::string& why) {
  std::fprintf(stderr,
               "shapefall-verify: %s\nusage: shapefall-verify --board daily-YYYY-MM-DD "
               "--claimed N [--user NAME] [FILE]\n",
               why.c_str());
  return 2;
}

// All of standard input, up to limit + 1 bytes (one more tells it is too long).
std::optional<std::string> readInput(std::size_t limit, std::string& error) {
  std::string bytes;
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(0, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = std::strerror(errno);
      return std::nullopt;
    }
    if (n == 0) return bytes;
    bytes.append(buffer, static_cast<std::size_t>(n));
    if (bytes.size() > limit) return bytes;
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<game::DailyChallenge> board;
  std::optional<long long> claimed;
  std::string file;
  app::VerifierSandbox::Settings sandbox;
#ifdef SHAPEFALL_SANITIZED
  sandbox.wide = true;
#endif
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--board" && hasValue) {
      board = game::DailyChallenge::fromBoard(argv[++i]);
      if (!board) return usage(std::string("bad board id '") + argv[i] + "'");
    } else if (arg == "--claimed" && hasValue) {
      const std::string_view v = argv[++i];
      long long n = 0;
      const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
      if (ec != std::errc{} || end != v.data() + v.size() || n < 0)
        return usage("bad claimed score '" + std::string(v) + "'");
      claimed = n;
    } else if (arg == "--user" && hasValue) {
      sandbox.user = argv[++i];
      if (sandbox.user.empty()) return usage("--user needs a name");
    } else if (!arg.starts_with("-") && file.empty()) {
      file = arg;
    } else {
      return usage("unexpected argument '" + std::string(arg) + "'");
    }
  }
  if (!board || !claimed) return usage("--board and --claimed are needed");
  if (!file.empty()) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0 && errno == ENOENT) return usage("no such file '" + file + "'");
    if (fd < 0) return usage("cannot open '" + file + "': " + std::strerror(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      app::RunVerifier::Verdict verdict;
      verdict.reason = "the replay cannot be read: " + file + " is not a regular file";
      std::printf("%s\n", app::RunVerifier::json(verdict).c_str());
      return 3;
    }
    if (::dup2(fd, 0) < 0) return usage(std::string("dup2: ") + std::strerror(errno));
    ::close(fd);
  }

  // Nothing on disk from here on, and everything loaded while files can
  // still be opened.
  platform::FileStore::keepInMemory();
  // A buffer of our own: stdio would otherwise ask the terminal about
  // stdout at the first print, a call the sandbox refuses.
  static char outBuffer[16 * 1024];
  std::setvbuf(stdout, outBuffer, _IOFBF, sizeof outBuffer);
  app::RunVerifier::warmUp(*board);
  const app::VerifierSandbox::Entered entered = app::VerifierSandbox::enter(sandbox);
  if (!entered.ok) {
    // Said on stdout too: the server reads nothing else.
    std::printf("sandbox failed: %s\n", entered.error.c_str());
    std::fprintf(stderr, "shapefall-verify: cannot enter the sandbox: %s\n", entered.error.c_str());
    return 4;
  }
  if (!entered.missing.empty()) std::printf("sandbox: %s\n", entered.missing.c_str());

  app::RunVerifier::Verdict verdict;
  std::string error;
  const auto bytes = readInput(replay::ReplayCodec::kMaxFileBytes, error);
  if (!bytes)
    verdict.reason = "the replay cannot be read: " + error;
  else if (bytes->size() > replay::ReplayCodec::kMaxFileBytes)
    verdict.reason = "the replay is larger than " +
                     std::to_string(replay::ReplayCodec::kMaxFileBytes) + " bytes";
  else
    verdict = app::RunVerifier::verify(*board, *claimed, *bytes);
  std::printf("%s\n", app::RunVerifier::json(verdict).c_str());
  std::fflush(stdout);
  const int code = verdict.verified ? 0 : 3;
#ifdef SHAPEFALL_SANITIZED
  // The leak check at exit stops the world from a thread of its own, which
  // the sandbox refuses, and would turn every verdict into a crash. The
  // verifier's code meets the leak check in process, in the tests.
  std::_Exit(code);
#endif
  return code;
}
