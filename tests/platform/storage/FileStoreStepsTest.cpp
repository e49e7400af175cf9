#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/storage/FileStore.hpp"
#include "support/TempStorage.hpp"

namespace {

using platform::Durability;
using platform::FileStore;
using Step = FileStore::Step;

std::vector<Step>& seen() {
  static std::vector<Step> steps;
  return steps;
}

void record(Step step, const std::string&) { seen().push_back(step); }

// The order of what reaches the disk, told by the file store's own seam: a
// save's data is synced before its rename, Fast ones too (an empty file
// after a power cut otherwise); a durable save then syncs the directory, so
// the rename lasts; a durable removal syncs the directory after the unlink.
TEST(FileStoreSteps, DataIsSyncedBeforeTheRenameAndTheDirectoryAfterIt) {
  testing_support::TempStorage storage;
  const std::filesystem::path file = storage.dir / "save.dat";
  const std::vector<std::uint8_t> a{1, 2, 3}, b{4, 5, 6};
  struct Case {
    const char* what;
    std::function<void()> call;
    std::vector<Step> steps;
  };
  const std::vector<Case> cases = {
      {"fast save",
       [&] { FileStore::replace(file, a, Durability::Fast); },
       {Step::SyncFile, Step::Rename}},
      {"durable save",
       [&] { FileStore::replace(file, b, Durability::Durable); },
       {Step::SyncFile, Step::Rename, Step::SyncDirectory}},
      {"fast removal", [&] { FileStore::remove(file, Durability::Fast); }, {Step::Remove}},
      {"durable removal",
       [&] {
         FileStore::replace(file, a, Durability::Durable);
         seen().clear();
         FileStore::remove(file, Durability::Durable);
       },
       {Step::Remove, Step::SyncDirectory}},
      {"removal of nothing", [&] { FileStore::remove(file, Durability::Durable); }, {}},
  };
  FileStore::observeSteps(&record);
  for (const Case& c : cases) {
    seen().clear();
    c.call();
    EXPECT_EQ(seen(), c.steps) << c.what;
  }
  FileStore::observeSteps(nullptr);
  EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
