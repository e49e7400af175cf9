// The daily board's small files and addresses: what is accepted, what is
// kept, what is left out.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "daily/DailyChallenge.hpp"
#include "daily/PlayerName.hpp"
#include "online/DailyBests.hpp"
#include "online/Outbox.hpp"
#include "online/PlayerIdentity.hpp"
#include "online/ServerAddress.hpp"
#include "platform/net/HttpClient.hpp"
#include "profile/SettingsFile.hpp"
#include "support/TempStorage.hpp"

namespace {

// Scheme (any case), host and port only; a refusal names the real fault.
TEST(ServerAddress, TakesSchemeHostAndPortOnly) {
  // Accepted rows give the exact address parse must return; refused rows give a piece of the
  // reason, so the rest of its wording can change freely.
  struct Case {
    const char* text;
    const char* address;   // nullptr: refused
    const char* why = "";  // a part of the refusal
  };
  // The https row expects whichever outcome the HTTP client reports it can support, so the table
  // holds with or without TLS.
  const bool tls = platform::HttpClient::speaksHttps();
  const Case cases[] = {
      {"http://127.0.0.1:8013", "http://127.0.0.1:8013"},
      {"http://127.0.0.1:8013/", "http://127.0.0.1:8013"},
      {"HTTP://127.0.0.1:8013", "http://127.0.0.1:8013"},
      {"Http://Host", "http://Host"},
      {"https://boards.example.org", tls ? "https://boards.example.org" : nullptr,
       tls ? "" : "speaks only http://"},
      {"http://[::1]:8013", "http://[::1]:8013"},
      {"ftp://127.0.0.1", nullptr, "must start with http://"},
      {"127.0.0.1:8013", nullptr, "must start with http://"},
      {"http://", nullptr, "no host"},
      {"http://user:pw@host", nullptr, "no user name"},
      {"http://host/api", nullptr, "no path (/api)"},
      {"http://host:8013/path", nullptr, "no path (/path)"},
      {"http://host?x=1", nullptr, "no query"},
      {"http://host:0", nullptr, "bad port"},
      {"http://host:65536", nullptr, "bad port"},
      {"http://host:80x", nullptr, "bad port"},
      {"http://ho st", nullptr, "a space"},
      {"http://host\n", nullptr, "a space"},
  };
  for (const Case& c : cases) {
    std::string why;
    const auto got = game::ServerAddress::parse(c.text, why);
    if (c.address) {
      // value_or turns a refusal into text, so a failing row prints the reason instead of reading
      // an empty optional.
      EXPECT_EQ(got.value_or("<refused: " + why + ">"), c.address) << c.text;
    } else {
      // The streamed *got is evaluated only when the expectation fails, which is when got holds an
      // address.
      EXPECT_FALSE(got) << c.text << " -> " << *got;
      EXPECT_NE(why.find(c.why), std::string::npos) << c.text << " -> " << why;
    }
  }
  // A refusal can come without a reason, so a caller must test the returned optional and not take
  // an empty why for success.
  std::string why;
  EXPECT_FALSE(game::ServerAddress::parse("", why));
  EXPECT_TRUE(why.empty());
}

TEST(Outbox, OneFilePerRunOldestFirstAndOnlyItsOwnNames) {
  testing_support::TempStorage storage;
  game::Outbox box(storage.dir);
  const auto a = box.add("daily-2026-12-25", 120, "run a");
  // Same board, score and bytes: add returns the first key again, so a repeated add cannot queue
  // the run twice.
  const auto again = box.add("daily-2026-12-25", 120, "run a");
  const auto b = box.add("daily-2026-12-24", 7, "run b");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(*again, *a);  // the same run is one file
  // Not ours: left alone, never listed or removed.
  std::ofstream(box.folder() / "notes.txt") << "x";
  // This name has a board, a number and the .run ending, yet must not be listed: matching the
  // prefix or the extension alone would not be enough.
  std::ofstream(box.folder() / "daily-2026-12-25_1_zz.run") << "x";
  const auto list = box.list();
  ASSERT_EQ(list.size(), 2u);
  // Oldest means first added, not the earliest board: a, for the 25th, comes before b, for the
  // 24th.
  EXPECT_EQ(list[0].key, *a);
  EXPECT_EQ(list[0].board, "daily-2026-12-25");
  EXPECT_EQ(list[0].score, 120);
  EXPECT_EQ(box.bytes(*b), "run b");
  box.remove(*a);
  ASSERT_EQ(box.list().size(), 1u);
  // remove takes only keys of the outbox's own form, so neither a path out of the folder nor a
  // stranger's file inside it is touched.
  box.remove("../notes.txt");
  box.remove("notes.txt");
  EXPECT_TRUE(std::filesystem::exists(box.folder() / "notes.txt"));
  // A board name that could leave the folder, or a run too large, is refused.
  for (const char* board : {"../x", "a/b", "", "daily 1"})
    EXPECT_FALSE(box.add(board, 1, "r")) << board;
  EXPECT_FALSE(box.add("daily-2026-12-25", 1, std::string(game::Outbox::kMaxRunBytes + 1, 'x')));
}

// The largest run a board takes is kept and read back whole; one byte more
// is refused before anything is written.
TEST(Outbox, TakesARunOfTheLargestSizeAndNotAByteMore) {
  testing_support::TempStorage storage;
  game::Outbox box(storage.dir);
  // With a smaller limit here, the outbox would turn away runs that the board takes.
  ASSERT_EQ(game::Outbox::kMaxRunBytes, game::DailyChallenge::kMaxReplayBytes);
  std::string largest(game::Outbox::kMaxRunBytes, 'x');
  // Different end bytes make a lost or shifted edge show in the comparison below.
  largest.front() = 'a';
  largest.back() = 'z';
  const auto key = box.add("daily-2026-12-25", 1, largest);
  ASSERT_TRUE(key);
  const auto back = box.bytes(*key);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->size(), largest.size());
  // EXPECT_TRUE rather than EXPECT_EQ, which would print both huge strings on a failure.
  EXPECT_TRUE(*back == largest);
  EXPECT_FALSE(box.add("daily-2026-12-25", 2, largest + "!"));
  EXPECT_EQ(box.list().size(), 1u);
}

TEST(DailyBests, KeepsEachDaysBestForThirtyDays) {
  testing_support::TempStorage storage;
  const auto& dir = storage.dir;
  // The arguments are today, the day played and the score; the result is that day's best
  // afterwards, so 300 after 500 still returns 500.
  EXPECT_EQ(game::DailyBests::record(dir, "2026-12-25", "2026-12-25", 500), 500);
  EXPECT_EQ(game::DailyBests::record(dir, "2026-12-25", "2026-12-25", 300), 500);
  EXPECT_EQ(game::DailyBests::record(dir, "2026-12-25", "2026-12-25", 900), 900);
  game::DailyBests::record(dir, "2026-12-25", "2026-11-26", 40);  // 29 days before: kept
  game::DailyBests::record(dir, "2026-12-25", "2026-11-25", 50);  // 30 days before: gone
  game::DailyBests::record(dir, "2026-12-25", "2026-12-26", 60);  // after today: gone
  const auto bests = game::DailyBests::load(dir);
  EXPECT_EQ(bests.size(), 2u);
  EXPECT_EQ(bests.at("2026-12-25"), 900);
  EXPECT_EQ(bests.at("2026-11-26"), 40);
  // Bad lines are dropped one by one and the two good days stay. 2026-12-20 lies inside the
  // window, so only its negative score rules it out.
  std::ofstream(dir / std::string(game::DailyBests::kFileName), std::ios::app)
      << "garbage\n2026-13-01=5\n2026-12-20=-3\n";
  EXPECT_EQ(game::DailyBests::load(dir).size(), 2u);
}

TEST(PlayerIdentity, TheTokenLivesInAFileOfItsOwnForTheOwnerOnly) {
  testing_support::TempStorage storage;
  game::PlayerIdentity me{"42", "s3cr3t-token", "Zoe"};
  ASSERT_TRUE(game::PlayerIdentity::save(storage.dir, me));
  struct stat st {};
  ASSERT_EQ(::stat((storage.dir / std::string(game::PlayerIdentity::kFileName)).c_str(), &st), 0);
  // The mask strips the file type bits; 0600 leaves read and write to the owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  const game::PlayerIdentity back = game::PlayerIdentity::load(storage.dir);
  EXPECT_EQ(back.id, "42");
  EXPECT_EQ(back.token, "s3cr3t-token");
  EXPECT_EQ(back.name, "Zoe");
  // Settings travel with replays, so saving an identity must not put anything in the settings
  // file.
  EXPECT_FALSE(std::filesystem::exists(game::SettingsFile::path()));
  const std::string name = game::PlayerIdentity::defaultName();
  EXPECT_EQ(name.rfind("Player ", 0), 0u);
  // "Player " takes 7 characters, leaving 4 after it; the result must also pass the rule for
  // player names.
  EXPECT_EQ(name.size(), 11u);
  EXPECT_FALSE(game::PlayerName::problem(name));
}

TEST(Settings, WhatAReplayCarriesLeavesTheServerOut) {
  // The spaces around the server key and value must be trimmed, and x is an unknown key whose
  // value happens to be the word searched for below.
  const std::string text =
      "soundVolume=80\n server = http://10.0.0.1:8013 \nleftHanded=1\nx=server";
  const game::Settings s = game::SettingsFile::decode(text);
  EXPECT_EQ(s.server, "http://10.0.0.1:8013");
  EXPECT_NE(game::SettingsFile::encode(s).find("server=http://10.0.0.1:8013\n"), std::string::npos);
  const std::string published = game::SettingsFile::encode(game::SettingsFile::withoutPrivate(s));
  // The first "server" left must be the value in x=server, two characters past its x. If that line
  // were lost too, npos would not equal npos + 2, so the check still fails.
  EXPECT_EQ(published.find("server"), published.find("x=server") + 2) << published;
  EXPECT_NE(published.find("leftHanded=1\n"), std::string::npos);
  EXPECT_NE(published.find("x=server\n"), std::string::npos) << "other keys kept";
}

}  // namespace
