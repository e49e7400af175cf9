// shapefall-verify: plays a submitted daily run again and prints the verdict
// as one JSON line (see RunVerifier). The server runs it in a child process
// under CPU, memory and wall-time limits.
//   shapefall-verify --board daily-YYYY-MM-DD --claimed N FILE
// Exit 0 verified, 3 rejected, 2 a usage error (bad flags, no such file).
#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "app/RunVerifier.hpp"
#include "daily/DailyChallenge.hpp"
#include "platform/storage/FileStore.hpp"
#include "replay/ReplayCodec.hpp"

namespace {

int usage(const std::string& why) {
  std::fprintf(stderr,
               "shapefall-verify: %s\nusage: shapefall-verify --board daily-YYYY-MM-DD "
               "--claimed N FILE\n",
               why.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<game::DailyChallenge> board;
  std::optional<long long> claimed;
  std::string file;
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
    } else if (!arg.starts_with("-") && file.empty()) {
      file = arg;
    } else {
      return usage("unexpected argument '" + std::string(arg) + "'");
    }
  }
  if (!board || !claimed || file.empty()) return usage("--board, --claimed and FILE are needed");

  using platform::FileStore;
  const FileStore::ReadResult r =
      FileStore::read(file, replay::ReplayCodec::kMaxFileBytes, FileStore::Links::Follow);
  app::RunVerifier::Verdict verdict;
  if (r.status == FileStore::ReadStatus::Missing) return usage("no such file '" + file + "'");
  if (r.status == FileStore::ReadStatus::Failed) {
    verdict.reason = "the replay cannot be read: " + r.error;
  } else {
    const std::string_view bytes(reinterpret_cast<const char*>(r.bytes.data()), r.bytes.size());
    verdict = app::RunVerifier::verify(*board, *claimed, bytes);
  }
  std::printf("%s\n", app::RunVerifier::json(verdict).c_str());
  std::fflush(stdout);
  return verdict.verified ? 0 : 3;
}
