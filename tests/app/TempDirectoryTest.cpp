#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "app/TempDirectory.hpp"
#include "support/TempStorage.hpp"

namespace {

// TMPDIR pointed at a folder of the test's own for its life.
struct PrivateTmp {
  testing_support::TempStorage dir;
  std::optional<std::string> before;
  PrivateTmp() {
    if (const char* t = std::getenv("TMPDIR")) before = t;
    ::setenv("TMPDIR", dir.dir.c_str(), 1);
  }
  ~PrivateTmp() {
    if (before)
      ::setenv("TMPDIR", before->c_str(), 1);
    else
      ::unsetenv("TMPDIR");
  }
};

// A replay's folder made by a copy that is then killed (no destructor runs):
// the next start removes it, and only folders whose process is gone.
TEST(TempDirectory, FoldersOfKilledCopiesAreRemovedAtTheNextStart) {
  PrivateTmp tmp;
  int pipeFd[2];
  ASSERT_EQ(::pipe(pipeFd), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto* leaked = new app::TempDirectory();  // as good as killed: never destroyed
    std::ofstream(leaked->path() / "save33.fun") << "x";
    const std::string p = leaked->path().string();
    (void)!::write(pipeFd[1], p.data(), p.size());
    ::_exit(0);
  }
  ::close(pipeFd[1]);
  char buffer[512] = {};
  const ssize_t n = ::read(pipeFd[0], buffer, sizeof buffer - 1);
  ::close(pipeFd[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_GT(n, 0);
  const std::filesystem::path killed(std::string(buffer, static_cast<std::size_t>(n)));
  ASSERT_TRUE(std::filesystem::exists(killed / "save33.fun"));

  const app::TempDirectory mine;  // this process's, in use
  const std::filesystem::path base = tmp.dir.dir;
  const std::filesystem::path running =
      base / ("shapefall-replay-" + std::to_string(::getppid()) + "-aaaaaa");
  const std::filesystem::path unnamed = base / "shapefall-replay-abcdef";
  const std::filesystem::path outside = base / "outside";
  std::filesystem::create_directory(running);
  std::filesystem::create_directory(unnamed);
  std::filesystem::create_directory(outside);
  // A link named like a killed copy's folder is not followed nor removed.
  const std::filesystem::path link = base / ("shapefall-replay-" + std::to_string(child) + "-link");
  std::filesystem::create_directory_symlink(outside, link);

  EXPECT_EQ(app::TempDirectory::removeStale(), 1);
  EXPECT_FALSE(std::filesystem::exists(killed));
  EXPECT_TRUE(std::filesystem::exists(mine.path()));
  EXPECT_TRUE(std::filesystem::exists(running));
  EXPECT_TRUE(std::filesystem::exists(unnamed));
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_TRUE(std::filesystem::exists(outside));
}

}  // namespace
