#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/storage/FileStore.hpp"
#include "support/TempStorage.hpp"

namespace platform {
namespace {

using testing_support::TempStorage;

// Content that shows whether it is whole: writer id, length, then the id
// repeated that many times.
std::vector<std::uint8_t> content(std::uint8_t id, std::size_t n) {
  std::vector<std::uint8_t> b = {id, static_cast<std::uint8_t>(n),
                                 static_cast<std::uint8_t>(n >> 8)};
  b.insert(b.end(), n, id);
  return b;
}

bool whole(const std::vector<std::uint8_t>& b) {
  if (b.size() < 3) return false;
  const std::size_t n = b[1] | (static_cast<std::size_t>(b[2]) << 8);
  if (b.size() != 3 + n) return false;
  for (std::size_t i = 3; i < b.size(); ++i)
    if (b[i] != b[0]) return false;
  return true;
}

// Two processes replacing one file at once (a second copy of the game with
// no lock to stop it): a reader always finds the file, whole, from one of
// them, because each writes into a temporary file of its own.
TEST(FileStore, TwoWritersNeverLeaveAMissingOrMixedFile) {
  TempStorage storage;
  const std::filesystem::path file = storage.dir / "shared.bin";
  ASSERT_EQ(FileStore::replace(file, content(9, 10), Durability::Fast).status,
            FileStore::WriteStatus::Written);
  std::vector<pid_t> writers;
  for (std::uint8_t id : {1, 2}) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      for (std::size_t i = 0;; ++i)
        FileStore::replace(file, content(id, 1 + (i * 37) % 3000), Durability::Fast);
    }
    writers.push_back(pid);
  }
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
  int reads = 0, bad = 0;
  while (std::chrono::steady_clock::now() < end) {
    const FileStore::ReadResult r = FileStore::read(file, 1 << 16);
    ++reads;
    if (r.status != FileStore::ReadStatus::Ok || !whole(r.bytes)) ++bad;
  }
  for (pid_t pid : writers) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
  EXPECT_EQ(bad, 0) << "of " << reads << " reads";
  FileStore::removeStaleTemporaries(file);  // the killed writers' leftovers
  int left = 0;
  for (const auto& e : std::filesystem::directory_iterator(storage.dir)) left += e.path() != file;
  EXPECT_EQ(left, 0);
}

}  // namespace
// A private file (a token) is never readable by others, not even while it
// is being written: a watcher sees every temporary file at 0600, and an
// unchanged file left readable by others is written again as 0600.
TEST(FileStore, APrivateFileIsTheOwnersFromItsFirstByte) {
  TempStorage storage;
  const std::filesystem::path file = storage.dir / "secret.txt";
  const std::vector<std::uint8_t> big(16u << 20, 'x');  // long enough to be seen mid-write
  std::atomic<bool> done{false};
  std::atomic<int> seen{0}, open{0};
  std::thread watcher([&] {
    while (!done) {
      std::error_code ec;
      for (const auto& entry : std::filesystem::directory_iterator(storage.dir, ec)) {
        struct stat st {};
        const std::string name = entry.path().filename().string();
        if (name.find(".tmp-") == std::string::npos || ::stat(entry.path().c_str(), &st) != 0)
          continue;
        ++seen;
        if (st.st_mode & 077) ++open;
      }
    }
  });
  for (int i = 0; i < 40 && seen == 0; ++i) {
    std::vector<std::uint8_t> bytes = big;
    bytes[0] = static_cast<std::uint8_t>(i);
    ASSERT_EQ(FileStore::replace(file, bytes, Durability::Fast, FileStore::Access::Private).status,
              FileStore::WriteStatus::Written);
  }
  done = true;
  watcher.join();
  ASSERT_GT(seen.load(), 0) << "the watcher never saw a temporary file";
  EXPECT_EQ(open.load(), 0);

  struct stat st {};
  const std::vector<std::uint8_t> token = {'t', 'o', 'k'};
  ASSERT_EQ(FileStore::replace(file, token, Durability::Durable).status,
            FileStore::WriteStatus::Written);
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  ASSERT_NE(st.st_mode & 077, 0u) << "a shared file is 0644 (the umask allowing)";
  EXPECT_EQ(FileStore::replace(file, token, Durability::Durable, FileStore::Access::Private).status,
            FileStore::WriteStatus::Written);
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

}  // namespace platform
