/*
 * Checks which folder Storage uses and that it exists once asked for. A directory that was set
 * wins; otherwise it is the named folder under the data home, which DataHome redirects into a
 * temporary directory. These settings are static and outlive a test, so each test sets its own at
 * the start.
 */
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

  // Used as given, without the folder name added.
  Storage::setDirectory(temp.dir / "given");  // the command line's folder wins
  EXPECT_EQ(Storage::directory(), temp.dir / "given");
  Storage::setFolderName("");
}

TEST(Storage, AKeptFilePathFollowsEveryChangeOfTheDirectory) {
  testing_support::TempStorage temp;
  const testing_support::DataHome home(temp.dir / "data");
  Storage::setDirectory({});
  Storage::setFolderName("someGame");
  EXPECT_EQ(Storage::file("a.fun"), temp.dir / "data" / "someGame" / "a.fun");
  EXPECT_EQ(Storage::file("b.fun"), temp.dir / "data" / "someGame" / "b.fun");
  {
    // Nothing is called on Storage here, so the path has to be checked against the data home on
    // each request.
    const testing_support::DataHome other(temp.dir / "other");  // the variable moved
    EXPECT_EQ(Storage::file("b.fun"), temp.dir / "other" / "someGame" / "b.fun");
    EXPECT_TRUE(std::filesystem::is_directory(temp.dir / "other" / "someGame"));
  }
  // The inner DataHome has ended and put the earlier one back.
  EXPECT_EQ(Storage::file("b.fun"), temp.dir / "data" / "someGame" / "b.fun");
  Storage::setFolderName("otherGame");
  EXPECT_EQ(Storage::file("b.fun"), temp.dir / "data" / "otherGame" / "b.fun");
  Storage::setDirectory(temp.dir / "given");
  EXPECT_EQ(Storage::file("b.fun"), temp.dir / "given" / "b.fun");
  // A directory removed and set again is made again.
  std::filesystem::remove_all(temp.dir / "given");
  // The same path as before must still lead to a new folder, not be passed over as unchanged.
  Storage::setDirectory(temp.dir / "given");
  EXPECT_EQ(Storage::directory(), temp.dir / "given");
  EXPECT_TRUE(std::filesystem::is_directory(temp.dir / "given"));
  Storage::setFolderName("");
}
