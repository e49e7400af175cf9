#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "support/PostgresCluster.hpp"

namespace {

bool accepts(unsigned short port) {
  const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(port);
  const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  ::close(s);
  return ok;
}

// A test's cluster stops however the test ends: here the test is a child
// leading its own process group, and the whole group is killed with
// SIGKILL, as ctest does at a test's timeout. No destructor runs; the
// watchdog, in a session of its own, must still stop the cluster and remove
// its folder.
TEST(PostgresCluster, StopsWhenTheTestsWholeProcessGroupIsKilled) {
  int fds[2];
  ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
  const pid_t test = ::fork();
  ASSERT_GE(test, 0);
  if (test == 0) {
    ::setpgid(0, 0);
    ::close(fds[0]);
    try {
      testing_support::PostgresCluster cluster;
      const std::string line = cluster.folder().string() + " " + std::to_string(cluster.port()) + "\n";
      if (::write(fds[1], line.data(), line.size()) < 0) ::_exit(1);
      ::close(fds[1]);
      for (;;) ::pause();
    } catch (...) {
      ::_exit(1);
    }
  }
  ::setpgid(test, test);
  ::close(fds[1]);
  std::string line;
  pollfd p{fds[0], POLLIN, 0};
  char buffer[512];
  // The cluster's start: initdb and pg_ctl, well within two minutes. (The
  // watchdog holds the pipe's write end too: read to the line's end.)
  while (line.find('\n') == std::string::npos && ::poll(&p, 1, 120'000) == 1) {
    const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    line.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fds[0]);
  if (!line.empty() && line.back() == '\n') line.pop_back();
  const std::size_t space = line.rfind(' ');
  ::kill(-test, SIGKILL);
  int status = 0;
  ::waitpid(test, &status, 0);
  ASSERT_NE(space, std::string::npos) << "the cluster did not start";
  const std::filesystem::path folder = line.substr(0, space);
  const auto port = static_cast<unsigned short>(std::stoi(line.substr(space + 1)));

  // pg_ctl's fast stop takes a second or two; a minute is the bound.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::filesystem::exists(folder) && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(std::filesystem::exists(folder)) << folder;
  EXPECT_FALSE(accepts(port)) << "the cluster still listens on " << port;
}

}  // namespace
