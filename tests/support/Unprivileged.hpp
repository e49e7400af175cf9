#pragma once

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>

#include "platform/storage/Storage.hpp"
#include "state/GameState.hpp"

namespace testing_support {

// Runs body in a forked child as a user without special rights, so that
// file permissions really refuse (root reads and writes through them). When
// the tests run as root the child becomes "nobody" (65534); the folder it
// gets, dir/"user", is made and given to that user here. Answers the
// child's exit status: 0 when body raised no test failure, 77 when rights
// could not be dropped (the caller skips).
inline int runUnprivileged(const std::filesystem::path& dir,
                           const std::function<void(const std::filesystem::path&)>& body) {
  constexpr uid_t kNobody = 65534;
  const std::filesystem::path userDir = dir / "user";
  std::filesystem::create_directory(userDir);
  const bool root = ::geteuid() == 0;
  if (root) {
    if (::chown(userDir.c_str(), kNobody, kNobody) != 0) return 77;
    ::chmod(dir.c_str(), 0755);
  }
  const pid_t child = ::fork();
  if (child < 0) return 77;
  if (child == 0) {
    if (root && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
      ::_exit(77);
    platform::Storage::setDirectory(userDir);
    game::gameState().reset();
    body(userDir);
    std::fflush(stdout);
    ::_exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace testing_support
