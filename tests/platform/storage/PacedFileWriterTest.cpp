#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <string>

#include "platform/storage/PacedFileWriter.hpp"
#include "support/TempStorage.hpp"

namespace platform {
namespace {

using testing_support::TempStorage;
using Bytes = std::vector<std::uint8_t>;

Bytes readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

Bytes numbered(int i) {
  const std::string s = "save " + std::to_string(i);
  return Bytes(s.begin(), s.end());
}

void submit(FileWriter& w, const std::filesystem::path& p, const Bytes& b, Durability d) {
  w.buffer() = b;
  w.submit(p, d);
}

ino_t inode(const std::filesystem::path& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Saves every frame on a clock of the test's: the first is written at once,
// the next ones wait in the slot until an interval has passed, and the
// newest then lands from the frame's look at the outcome, with nobody
// saving; a save equal to the last one writes nothing; a drain writes what
// waits.
TEST(PacedFileWriter, WritesFastSavesAtMostOnceAnIntervalTheNewestWhenDue) {
  TempStorage storage;
  const std::filesystem::path file = storage.dir / "f";
  double now = 100.0;
  PacedFileWriter w([&] { return now; });
  submit(w, file, numbered(1), Durability::Fast);
  EXPECT_EQ(readFile(file), numbered(1));
  const ino_t first = inode(file);
  for (int i = 2; i <= 20; ++i) {
    now += 1.0 / 60;
    submit(w, file, numbered(i), Durability::Fast);
    w.takeOutcome();
  }
  // 19 frames: under the interval, nothing was written.
  EXPECT_EQ(inode(file), first);
  EXPECT_EQ(readFile(file), numbered(1));
  now = 100.0 + FileWriter::kFastInterval;
  const FileWriter::Outcome o = w.takeOutcome();
  EXPECT_TRUE(o.any);
  EXPECT_EQ(o.last.status, FileStore::WriteStatus::Written);
  EXPECT_EQ(readFile(file), numbered(20));
  // Unchanged, however late: not even handed to the file store.
  const ino_t second = inode(file);
  now += 10.0;
  submit(w, file, numbered(20), Durability::Fast);
  EXPECT_FALSE(w.takeOutcome().any);
  EXPECT_EQ(inode(file), second);
  // Due at once after a long pause; then one waits, and a drain writes it.
  submit(w, file, numbered(21), Durability::Fast);
  EXPECT_EQ(readFile(file), numbered(21));
  submit(w, file, numbered(22), Durability::Fast);
  EXPECT_EQ(readFile(file), numbered(21));
  w.drain();
  EXPECT_EQ(readFile(file), numbered(22));
}

// Durable saves are written at once, in order, never held back; a pending
// Fast save of their file is older and dropped, one of another file goes
// first. The same cases as the threaded writer's, at a frozen clock, so
// every Fast save but the first of a writer waits.
TEST(PacedFileWriter, KeepsTheOrderOfDurableAndFastSaves) {
  TempStorage storage;
  const std::filesystem::path file = storage.dir / "f";
  const std::filesystem::path other = storage.dir / "g";
  struct Step {
    const std::filesystem::path* path;
    Durability d;
    int n;
  };
  struct Case {
    std::vector<Step> steps;
    int file, other;  // what each holds right after the last step (0: missing)
  };
  const std::vector<Case> cases = {
      // The first Fast save is due; the Durable one after it replaces it.
      {{{&file, Durability::Fast, 1}, {&file, Durability::Durable, 2}}, 2, 0},
      {{{&file, Durability::Durable, 3}, {&file, Durability::Fast, 4}}, 4, 0},
      // A waiting Fast save of the same file is dropped by a Durable one.
      {{{&file, Durability::Fast, 5},
        {&file, Durability::Fast, 6},
        {&file, Durability::Durable, 7}},
       7,
       0},
      // One of another file lands first, as it was given.
      {{{&file, Durability::Fast, 8},
        {&file, Durability::Fast, 9},
        {&other, Durability::Durable, 10}},
       9,
       10},
      // A Fast save of another file sends the waiting one out first.
      {{{&file, Durability::Fast, 11},
        {&file, Durability::Fast, 12},
        {&other, Durability::Fast, 13}},
       12,
       0},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    std::filesystem::remove(file);
    std::filesystem::remove(other);
    PacedFileWriter w([] { return 5.0; });
    for (const Step& s : cases[i].steps) submit(w, *s.path, numbered(s.n), s.d);
    EXPECT_EQ(readFile(file), cases[i].file ? numbered(cases[i].file) : Bytes{}) << "case " << i;
    EXPECT_EQ(readFile(other), cases[i].other ? numbered(cases[i].other) : Bytes{}) << "case " << i;
    w.drain();
    EXPECT_EQ(readFile(file), numbered(cases[i].steps.back().path == &file ? cases[i].steps.back().n
                                                                           : cases[i].file))
        << "case " << i;
    EXPECT_TRUE(w.takeOutcome().newFailure.empty());
  }
}

}  // namespace
}  // namespace platform
