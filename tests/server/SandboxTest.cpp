#include <gtest/gtest.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "daily/DailyChallenge.hpp"
#include "replay/ReplayCodec.hpp"
#include "server/VerifierCheck.hpp"
#include "server/VerifierProcess.hpp"
#include "support/ServerHarness.hpp"

namespace {

namespace fs = std::filesystem;
using namespace testing_support;

const fs::path kBuild = fs::path(SHAPEFALL_VERIFY_BINARY).parent_path();

std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The processes whose parent is pid.
std::vector<pid_t> childrenOf(pid_t pid) {
  std::vector<pid_t> out;
  std::error_code ec;
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
    std::istringstream list(slurp(task.path() / "children"));
    for (pid_t child; list >> child;) out.push_back(child);
  }
  return out;
}

// "Key:\tvalue" lines of /proc/PID/status.
std::map<std::string, std::string> statusOf(pid_t pid) {
  std::map<std::string, std::string> out;
  std::istringstream in(slurp("/proc/" + std::to_string(pid) + "/status"));
  for (std::string line; std::getline(in, line);) {
    const auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.erase(0, 1);
    out[line.substr(0, colon)] = value;
  }
  return out;
}

// The soft and hard values of a line of /proc/PID/limits, as written there.
std::string limitOf(pid_t pid, const std::string& name) {
  std::istringstream in(slurp("/proc/" + std::to_string(pid) + "/limits"));
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(name, 0) != 0) continue;
    std::istringstream fields(line.substr(name.size()));
    std::string soft, hard;
    fields >> soft >> hard;
    return soft + " " + hard;
  }
  return "?";
}

std::string linkOf(const fs::path& path) {
  std::error_code ec;
  const fs::path target = fs::read_symlink(path, ec);
  return ec ? "?" : target.string();
}

// Whether this test may make namespaces (root, and a kernel that allows it).
std::string namespacesRefused() {
  if (::geteuid() != 0) return "the test does not run as root";
  const pid_t child = ::fork();
  if (child == 0) ::_exit(::unshare(CLONE_NEWNET | CLONE_NEWNS | CLONE_NEWPID) == 0 ? 0 : 1);
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? "" : "the kernel refuses namespaces here";
}

// What the sandboxed verifier was seen to be, read from /proc while it played.
struct Seen {
  bool found = false;
  std::map<std::string, std::string> status;
  std::string fileSize, openFiles, processes;
  std::string cwd;
  std::vector<std::string> cwdEntries;
  std::map<int, std::string> fds;
  std::map<std::string, std::string> ns, ownNs;
};

Seen look(pid_t pid) {
  Seen s;
  s.found = true;
  s.status = statusOf(pid);
  s.fileSize = limitOf(pid, "Max file size");
  s.openFiles = limitOf(pid, "Max open files");
  s.processes = limitOf(pid, "Max processes");
  const fs::path proc = "/proc/" + std::to_string(pid);
  s.cwd = linkOf(proc / "cwd");
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(proc / "cwd", ec))
    s.cwdEntries.push_back(e.path().filename().string());
  for (const auto& e : fs::directory_iterator(proc / "fd", ec))
    s.fds[std::stoi(e.path().filename().string())] = linkOf(e.path());
  for (const char* n : {"net", "mnt", "pid"}) {
    s.ns[n] = linkOf(proc / "ns" / n);
    s.ownNs[n] = linkOf(fs::path("/proc/self/ns") / n);
  }
  return s;
}

// The verifier, started as the server starts it, is watched through /proc
// while it plays a long replay: the process that reads the replay has
// no_new_privs, a seccomp filter, the small limits, an empty working
// directory and only its three standard streams; as root, it runs as nobody
// in namespaces of its own.
TEST(Sandbox, TheVerifierThatPlaysIsShutIn) {
  const bool root = ::geteuid() == 0;
  const server::VerifierProcess verifier(
      SHAPEFALL_VERIFY_BINARY, server::VerifierLimits::forThisBuild(), root ? "nobody" : "");
  std::string error;
  const auto known = server::VerifierCheck::load(kBuild, error);
  ASSERT_TRUE(known) << error;
  // The known run's start with the most frames and seconds of play a board
  // takes, idle: it plays for seconds, long enough to be looked at.
  const auto start = replay::ReplayCodec::decode(known->replay, error);
  ASSERT_TRUE(start) << error;
  replay::ReplayCodec::FrameEncoder frames;
  replay::ReplayFrame still;
  still.dt = static_cast<float>(game::DailyChallenge::kLongestRunSeconds /
                                static_cast<double>(game::DailyChallenge::kLongestRunFrames)) *
             0.999f;
  for (std::uint64_t i = 0; i < game::DailyChallenge::kLongestRunFrames; ++i) frames.add(still);
  const std::string longest = replay::ReplayCodec::encode(*start, frames);

  // Watched from a thread of its own every few milliseconds, not only at the
  // server's two-second tick: a verifier that plays the run in less is seen
  // too. Once seen, the tick stops it.
  Seen seen;
  std::atomic<bool> found{false}, done{false};
  std::thread watcher([&] {
    while (!done && !found) {
      // The child the server started; with a pid namespace, the one it forked.
      for (const pid_t spawned : childrenOf(::getpid())) {
        const auto inner = childrenOf(spawned);
        const pid_t player = inner.empty() ? spawned : inner.front();
        if (statusOf(player)["Seccomp"] != "2") continue;  // not in yet
        seen = look(player);
        found = true;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  const auto outcome = verifier.verify(known->board, 0, longest, [&] { return !found; });
  done = true;
  watcher.join();
  ASSERT_TRUE(seen.found) << "no sandboxed verifier seen; it ended as: " << outcome.reason;
  EXPECT_EQ(seen.status["NoNewPrivs"], "1");
  EXPECT_EQ(seen.status["Seccomp"], "2");
  EXPECT_EQ(seen.fileSize, "65536 65536");
#ifdef __SANITIZE_ADDRESS__
  EXPECT_EQ(seen.openFiles, "16 16");  // the sanitizers open their own /proc entries
#else
  EXPECT_EQ(seen.openFiles, "3 3");
#endif
  EXPECT_EQ(seen.processes, "0 0");
  // Made and removed at once: nothing in it, nothing left behind.
  EXPECT_TRUE(seen.cwd.ends_with("(deleted)")) << seen.cwd;
  EXPECT_TRUE(seen.cwdEntries.empty());
  ASSERT_EQ(seen.fds.size(), 3u);
  EXPECT_TRUE(seen.fds[0].starts_with("/memfd:")) << seen.fds[0];
  EXPECT_TRUE(seen.fds[1].starts_with("pipe:")) << seen.fds[1];
  EXPECT_EQ(seen.fds[2], "/dev/null");

  const std::string refused = namespacesRefused();
  if (!refused.empty()) GTEST_SKIP() << "user and namespaces not checked: " << refused;
  EXPECT_EQ(seen.status["Uid"], "65534\t65534\t65534\t65534");
  EXPECT_EQ(seen.status["Gid"], "65534\t65534\t65534\t65534");
  EXPECT_EQ(seen.status["CapEff"], "0000000000000000");
  for (const char* n : {"net", "mnt", "pid"}) EXPECT_NE(seen.ns[n], seen.ownNs[n]) << n;
}

// The sandbox costs the verdicts nothing: the known run verifies at its
// score through the server's own check, and the check fails on a wrong one.
TEST(Sandbox, TheKnownRunVerifiesInside) {
  const server::VerifierProcess verifier(SHAPEFALL_VERIFY_BINARY,
                                         server::VerifierLimits::forThisBuild(),
                                         ::geteuid() == 0 ? "nobody" : "");
  std::string error;
  const auto known = server::VerifierCheck::load(kBuild, error);
  ASSERT_TRUE(known) << error;
  const auto check = server::VerifierCheck(*known).run(verifier);
  EXPECT_TRUE(check.ok) << check.problem;

  server::VerifierCheck::KnownRun wrong = *known;
  ++wrong.score;
  const auto refused = server::VerifierCheck(wrong).run(verifier);
  EXPECT_FALSE(refused.ok);
  EXPECT_NE(refused.problem.find("rejected the known run"), std::string::npos) << refused.problem;
}

// A server whose verifier does not verify the known run refuses to start,
// with one line that says so.
TEST(Sandbox, AServerWhoseVerifierFailsRefusesToStart) {
  ServerTempDir dir;
  const fs::path bin = dir.path() / "bin";
  fs::create_directories(bin);
  // The server finds the verifier and the known run beside itself.
  std::error_code ec;
  fs::create_hard_link(SHAPEFALL_SERVER_BINARY, bin / "shapefall-server", ec);
  if (ec) fs::copy_file(SHAPEFALL_SERVER_BINARY, bin / "shapefall-server");
  fs::create_symlink(SHAPEFALL_VERIFY_BINARY, bin / "shapefall-verify");
  fs::copy_file(kBuild / server::VerifierCheck::kReplayFile,
                bin / server::VerifierCheck::kReplayFile);
  std::string board;
  long long score = 0;
  std::istringstream(slurp(kBuild / server::VerifierCheck::kVerdictFile)) >> board >> score;

  struct Case {
    const char* what;
    std::string verdict;  // the known-run.txt written, empty for none
    const char* says;
  };
  const std::vector<Case> cases = {
      {"a known score the run does not play to", board + " " + std::to_string(score + 1) + "\n",
       "rejected the known run"},
      {"no known run", "", "no known run"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(bin / server::VerifierCheck::kVerdictFile);
    if (!c.verdict.empty()) std::ofstream(bin / server::VerifierCheck::kVerdictFile) << c.verdict;
    const std::string command = (bin / "shapefall-server").string() + " --port 0 --data " +
                                (dir.path() / "data").string() + " 2>&1";
    FILE* p = ::popen(command.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
    const int status = ::pclose(p);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << out;
    EXPECT_EQ(out.find("listening"), std::string::npos) << out;
    // The storage line, then the one that says why.
    const auto last = out.substr(out.rfind('\n', out.size() - 2) + 1);
    EXPECT_EQ(last.rfind("shapefall-server: the verifier ", 0), 0u) << out;
    EXPECT_NE(last.find(c.says), std::string::npos) << out;
  }
}

}  // namespace
