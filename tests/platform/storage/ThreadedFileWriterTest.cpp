#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>

#include "platform/storage/ThreadedFileWriter.hpp"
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

// A save every millisecond for a second: the file is replaced at most once
// an interval (plus the first), and the newest save is on disk within the
// interval without anyone waiting for it.
TEST(ThreadedFileWriter, CoalescesFastSavesAndCatchesUpWithinTheInterval) {
  TempStorage storage;
  const std::filesystem::path file = storage.dir / "f";
  ThreadedFileWriter w;
  std::set<ino_t> files;
  const auto start = std::chrono::steady_clock::now();
  int i = 0;
  while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(1000)) {
    submit(w, file, numbered(++i), Durability::Fast);
    struct stat st {};
    if (::stat(file.c_str(), &st) == 0) files.insert(st.st_ino);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_GT(i, 100);
  EXPECT_LE(static_cast<double>(files.size()), 1 + seconds / FileWriter::kFastInterval + 1);
  // The interval, with room.
  std::this_thread::sleep_for(
      std::chrono::milliseconds(static_cast<int>(FileWriter::kFastInterval * 1000) + 250));
  EXPECT_EQ(readFile(file), numbered(i));
}

// Durable saves are written in order, synced, never coalesced away; a Fast
// save given after one lands after it; a drain leaves the newest on disk.
TEST(ThreadedFileWriter, KeepsTheOrderOfDurableAndFastSaves) {
  TempStorage storage;
  const std::filesystem::path file = storage.dir / "f";
  const std::filesystem::path other = storage.dir / "g";
  ThreadedFileWriter w;
  struct Step {
    Durability d;
    int n;
  };
  const std::vector<std::vector<Step>> runs = {
      {{Durability::Fast, 1}, {Durability::Durable, 2}},
      {{Durability::Durable, 3}, {Durability::Fast, 4}},
      {{Durability::Durable, 5},
       {Durability::Durable, 6},
       {Durability::Fast, 7},
       {Durability::Fast, 8}},
      {{Durability::Fast, 9}, {Durability::Fast, 10}, {Durability::Durable, 11}},
  };
  for (const auto& run : runs) {
    for (const Step& s : run) submit(w, file, numbered(s.n), s.d);
    w.drain();
    EXPECT_EQ(readFile(file), numbered(run.back().n));
  }
  // Durable saves of two files: each file gets its own, none is dropped.
  submit(w, file, numbered(20), Durability::Durable);
  submit(w, other, numbered(21), Durability::Durable);
  w.drain();
  EXPECT_EQ(readFile(file), numbered(20));
  EXPECT_EQ(readFile(other), numbered(21));
  // Fast saves coalesce per file only: one of another file, or a Durable one
  // of another file, drops nothing.
  submit(w, file, numbered(30), Durability::Fast);
  submit(w, other, numbered(31), Durability::Fast);
  w.drain();
  EXPECT_EQ(readFile(file), numbered(30));
  EXPECT_EQ(readFile(other), numbered(31));
  submit(w, file, numbered(32), Durability::Fast);
  submit(w, other, numbered(33), Durability::Durable);
  w.drain();
  EXPECT_EQ(readFile(file), numbered(32));
  EXPECT_EQ(readFile(other), numbered(33));
  const FileWriter::Outcome o = w.takeOutcome();
  EXPECT_TRUE(o.any);
  EXPECT_EQ(o.last.status, FileStore::WriteStatus::Written);
  EXPECT_TRUE(o.newFailure.empty());
}

}  // namespace
}  // namespace platform
