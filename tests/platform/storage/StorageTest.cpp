#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/storage/Storage.hpp"
#include "support/DataHome.hpp"
#include "support/TempStorage.hpp"

using platform::Storage;

TEST(Storage, WithoutAnOverrideTheApplicationsFolderUnderTheDataHomeIsMadeAndUsed) {
  testing_support::TempStorage temp;
  const testing_support::DataHome home(temp.dir);
  Storage::setDirectory({});
  Storage::setFolderName("someGame");
  EXPECT_EQ(Storage::directory(), temp.dir / "someGame");
  EXPECT_TRUE(std::filesystem::is_directory(temp.dir / "someGame"));

  Storage::setDirectory(temp.dir / "given");  // the command line's folder wins
  EXPECT_EQ(Storage::directory(), temp.dir / "given");
  Storage::setFolderName("");
}
