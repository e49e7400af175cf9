/*
 * Pins the byte layout of a saved profile and what the reader accepts. Expected streams are
 * assembled record by record with StreamBuilder, apart from the codec, and compared with what
 * encode writes or handed to decode. The shared class record and default stream serve as the good
 * case; other tests reorder members, use other record kinds, cut the stream short or change single
 * bytes of it. A successful decode fills data; a refused one leaves it empty and gives an error
 * text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "profile/Player.hpp"
#include "profile/PlayerData.hpp"
#include "profile/PlayerDataCodec.hpp"
#include "profile/StreamBuilder.hpp"

namespace game {
namespace {

using profile_test::StreamBuilder;

// The order here is the order of the values in the stream. The type lists, the byte offsets and
// the renamed member numbers below count on it: index 10 is ballTheme, 13 is money.
const char* const kNames[15] = {"fireRate",
                                "power",
                                "numberBalls",
                                "powerCost",
                                "fireRateCost",
                                "numberBallsCost",
                                "leftFireBall",
                                "rightFireBall",
                                "leftFireBallCost",
                                "rightFireBallCost",
                                "ballTheme",
                                "squareTheme",
                                "muted",
                                "money",
                                "highscore"};

// The PlayerData class record as the file format lays it out.
StreamBuilder& playerDataClass(StreamBuilder& b) {
  // The record comes to 224 bytes: 20 for the record byte, id, class name with its length and
  // member count, 172 for the fifteen names with a length byte each, 15 member types, 13 primitive
  // types and 4 for the library id.
  b.u8({5}).i32(1).str("PlayerData").i32(15);
  for (const char* n : kNames) b.str(n);
  b.u8({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0});
  // Only the primitive members have an entry in this list, so the two strings are left out: ten
  // Int32, then muted, money and highscore.
  b.u8({8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 1, 8, 8});
  // The class refers to its library by id, so this 2 must match the id given to library() by the
  // caller.
  return b.i32(2);
}

StreamBuilder defaultStream() {
  StreamBuilder b;
  b.header().library(2, PlayerDataCodec::kLibraryName);
  playerDataClass(b);
  for (int v : {1, 1, 6, 25, 20, 10, 0, 0, 20, 20}) b.i32(v);
  b.string(3, "greyBall").string(4, "colorful").u8({0}).i32(0).i32(0).end();
  return b;
}

// The save encodes straight from the Player into a reused buffer: the same
// bytes as through a PlayerData, whatever the buffer held.
std::vector<std::uint8_t> encodedFromPlayer(const Player& p) {
  std::vector<std::uint8_t> out(2048, 0xab);
  PlayerDataCodec::encode(p, out);
  return out;
}

TEST(PlayerDataCodecTest, DefaultProfileIsTheExactStream) {
  const std::vector<std::uint8_t> bytes = PlayerDataCodec::encode(PlayerData(Player{}));
  EXPECT_EQ(bytes, defaultStream().bytes);
  EXPECT_EQ(encodedFromPlayer(Player{}), bytes);

  // Header: 17 bytes, root 1, header id -1, version 1.0.
  const std::vector<std::uint8_t> header = {0, 1, 0, 0, 0, 0xff, 0xff, 0xff, 0xff,
                                            1, 0, 0, 0, 0, 0,    0,    0};
  ASSERT_GT(bytes.size(), header.size());
  EXPECT_TRUE(std::equal(header.begin(), header.end(), bytes.begin()));
  // The library record, then a class record of exactly 224 bytes.
  const std::size_t classAt = 17 + 1 + 4 + 1 + PlayerDataCodec::kLibraryName.size();
  // The class starts after the 17 header bytes, the library's record byte, its four-byte id, one
  // length byte and the name. The single length byte holds for names below 128 bytes.
  ASSERT_EQ(bytes[17], 12);
  ASSERT_EQ(bytes[classAt], 5);
  StreamBuilder cls;
  playerDataClass(cls);
  ASSERT_EQ(cls.bytes.size(), 224u);
  EXPECT_TRUE(std::equal(cls.bytes.begin(), cls.bytes.end(), bytes.begin() + classAt));
  // Values from there to the end byte.
  StreamBuilder values;
  for (int v : {1, 1, 6, 25, 20, 10, 0, 0, 20, 20}) values.i32(v);
  values.string(3, "greyBall").string(4, "colorful").u8({0}).i32(0).i32(0).end();
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + classAt + 224, bytes.end()), values.bytes);
}

TEST(PlayerDataCodecTest, AbsentBallThemeIsANullAndTheThemeTakesId3) {
  Player p;
  p.ballTheme.reset();
  p.money = 7;
  p.highscore = 900;
  const std::vector<std::uint8_t> bytes = PlayerDataCodec::encode(PlayerData(p));
  EXPECT_EQ(encodedFromPlayer(p), bytes);

  StreamBuilder tail;
  // A null record carries no object id, so the next string takes the 3 that ballTheme would have
  // had.
  tail.null().string(3, "colorful").u8({0}).i32(7).i32(900).end();
  ASSERT_GE(bytes.size(), tail.bytes.size());
  EXPECT_TRUE(std::equal(tail.bytes.begin(), tail.bytes.end(), bytes.end() - tail.bytes.size()));

  const PlayerDataCodec::Decoded d = PlayerDataCodec::decode(bytes);
  ASSERT_TRUE(d.data) << d.error;
  EXPECT_FALSE(d.data->ballTheme.has_value());
  EXPECT_EQ(d.data->squareTheme, "colorful");
}

TEST(PlayerDataCodecTest, NonDefaultValuesRoundTripWithoutSwappingMoneyAndHighscore) {
  Player p;
  p.fireRate = 18;
  p.power = 42;
  p.numberBalls = 31;
  p.powerCost = 1250;
  p.fireRateCost = 999;
  p.numberBallsCost = 77;
  p.leftFireBall = 3;
  p.rightFireBall = 5;
  p.leftFireBallCost = 160;
  p.rightFireBallCost = 320;
  p.ballTheme = "whiteDiamond";
  p.squareTheme.reset();
  p.muted = true;
  p.highscore = 123456;
  p.money = -17;  // whatever the field holds is written as it is
  const PlayerData in(p);
  EXPECT_EQ(encodedFromPlayer(p), PlayerDataCodec::encode(in));
  const PlayerDataCodec::Decoded d = PlayerDataCodec::decode(PlayerDataCodec::encode(in));
  ASSERT_TRUE(d.data) << d.error;
  EXPECT_EQ(*d.data, in);
  // Money and highscore are neighbouring Int32 values, and unequal here so that a swap shows. A
  // swap made by both writer and reader would cancel out in a round trip; the bytes for 7 and 900
  // in the test above catch that.
  EXPECT_EQ(d.data->money, -17);
  EXPECT_EQ(d.data->highscore, 123456);
}

// What other writers of the format produce for the same class.
TEST(PlayerDataCodecTest, StreamsOfAStandardWriterLoadByName) {
  const std::string longLibrary(300, 'L');  // a two-byte length prefix
  struct Case {
    const char* name;
    StreamBuilder stream;
    PlayerData expected;
  };
  std::vector<Case> cases;

  {  // Members in another order, a long library name, ids of its own, and the
     // theme a reference to the same string as the ball skin.
    StreamBuilder b;
    // The root id 7 in the header has to be repeated as the id of the class record, and the
    // library's 9 at its end.
    b.header(7).library(9, longLibrary);
    b.u8({5}).i32(7).str("PlayerData").i32(15);
    const char* order[15] = {"highscore",
                             "money",
                             "squareTheme",
                             "muted",
                             "ballTheme",
                             "fireRate",
                             "power",
                             "numberBalls",
                             "powerCost",
                             "fireRateCost",
                             "numberBallsCost",
                             "leftFireBall",
                             "rightFireBall",
                             "leftFireBallCost",
                             "rightFireBallCost"};
    for (const char* n : order) b.str(n);
    // Both type lists follow the new order of the names: the strings are at index 2 and 4, and
    // muted is the third primitive because squareTheme has no entry.
    b.u8({0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    b.u8({8, 8, 1, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8});
    b.i32(9);
    b.i32(5000).i32(12);  // highscore, money
    // squareTheme comes first in this stream, so it carries the text and ballTheme only points
    // back to object 11.
    b.string(11, "blueBall").u8({1}).reference(11);
    for (int v : {2, 3, 7, 30, 21, 11, 1, 2, 40, 60}) b.i32(v);
    b.end();
    Player p;
    p.highscore = 5000;
    p.money = 12;
    p.squareTheme = "blueBall";
    p.ballTheme = "blueBall";
    p.muted = true;
    p.fireRate = 2, p.power = 3, p.numberBalls = 7, p.powerCost = 30, p.fireRateCost = 21;
    p.numberBallsCost = 11, p.leftFireBall = 1, p.rightFireBall = 2, p.leftFireBallCost = 40;
    p.rightFireBallCost = 60;
    cases.push_back({"reordered, long library, reference", b, PlayerData(p)});
  }
  {  // Both texts absent as one run of nulls (they are neighbours).
    StreamBuilder b;
    b.header().library(2, "x");
    playerDataClass(b);
    for (int v : {1, 1, 6, 25, 20, 10, 0, 0, 20, 20}) b.i32(v);
    // The one null record with count 2 fills ballTheme and squareTheme; the byte after it is
    // already muted.
    b.u8({13, 2}).u8({0}).i32(3).i32(4).end();
    Player p;
    p.ballTheme.reset();
    p.squareTheme.reset();
    p.money = 3;
    p.highscore = 4;
    cases.push_back({"ObjectNullMultiple256", b, PlayerData(p)});
  }
  {  // The root reuses the metadata of an earlier record through ClassWithId.
    StreamBuilder b;
    // The root is object 5, so the finished object 1 ahead of it must supply only the layout, not
    // the result.
    b.header(5).library(2, "x");
    playerDataClass(b);
    for (int v : {1, 1, 6, 25, 20, 10, 0, 0, 20, 20}) b.i32(v);
    b.string(3, "greyBall").string(4, "colorful").u8({0}).i32(0).i32(0);
    b.u8({1}).i32(5).i32(1);  // ClassWithId: object 5, metadata of object 1
    for (int v : {9, 1, 6, 25, 20, 10, 0, 0, 20, 20}) b.i32(v);
    // Object 3 is the greyBall string of the earlier object, which is also the Player's default,
    // so ballTheme needs no line in the expected Player below.
    b.reference(3).string(6, "wood").u8({0}).i32(55).i32(66).end();
    Player p;
    p.fireRate = 9;
    p.squareTheme = "wood";
    p.money = 55;
    p.highscore = 66;
    cases.push_back({"ClassWithId", b, PlayerData(p)});
  }
  {  // Untyped members (ClassWithMembers): every value is a record.
    StreamBuilder b;
    b.header().library(2, "x");
    b.u8({3}).i32(1).str("PlayerData").i32(15);
    for (const char* n : kNames) b.str(n);
    b.i32(2);
    // Without declared types a primitive value needs two bytes in front: the record type and the
    // code for Int32.
    for (int v : {4, 1, 6, 25, 20, 10, 0, 0, 20, 20}) b.u8({8, 8}).i32(v);
    b.null().string(3, "wood").u8({8, 1, 7}).u8({8, 8}).i32(77).u8({8, 8}).i32(5).end();
    Player p;
    p.fireRate = 4;
    p.ballTheme.reset();
    p.squareTheme = "wood";
    p.muted = true;  // any byte but 0
    p.money = 77;
    p.highscore = 5;
    cases.push_back({"ClassWithMembers", b, PlayerData(p)});
  }

  for (const Case& c : cases) {
    const PlayerDataCodec::Decoded d = PlayerDataCodec::decode(c.stream.bytes);
    ASSERT_TRUE(d.data) << c.name << ": " << d.error;
    EXPECT_EQ(*d.data, c.expected) << c.name;
    EXPECT_EQ(d.data->money, c.expected.money) << c.name;
    EXPECT_EQ(d.data->highscore, c.expected.highscore) << c.name;
  }
}

TEST(PlayerDataCodecTest, EveryTruncationOfAGoodStreamIsRefused) {
  Player p;
  p.ballTheme = std::string(200, 'b');  // a two-byte length
  const std::vector<std::uint8_t> good = PlayerDataCodec::encode(PlayerData(p));
  // The loop stops one short of the full length; at 0 it tries the empty stream. The 200-letter
  // skin adds a cut between the two bytes of its length.
  for (std::size_t n = 0; n < good.size(); ++n) {
    const PlayerDataCodec::Decoded d =
        PlayerDataCodec::decode(std::span<const std::uint8_t>(good.data(), n));
    EXPECT_FALSE(d.data) << "prefix of " << n << " bytes";
    EXPECT_FALSE(d.error.empty()) << "prefix of " << n << " bytes";
  }
}

// A profile is the fifteen members exactly; anything else is a damaged file.
TEST(PlayerDataCodecTest, AnythingButTheExactFifteenMembersIsRefused) {
  // The default stream with member `which` renamed to `as` (same length or not).
  auto renamed = [](int which, std::string_view as) {
    StreamBuilder b;
    b.header().library(2, "x");
    b.u8({5}).i32(1).str("PlayerData").i32(15);
    // str writes the length that fits the text, so a name of another length still leaves a
    // well-formed stream and only the name itself can be at fault.
    for (int i = 0; i < 15; ++i) b.str(i == which ? as : std::string_view(kNames[i]));
    b.u8({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0});
    b.u8({8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 1, 8, 8}).i32(2);
    for (int v : {1, 1, 6, 25, 20, 10, 0, 0, 20, 20}) b.i32(v);
    b.string(3, "greyBall").string(4, "colorful").u8({0}).i32(0).i32(0).end();
    return b.bytes;
  };
  const std::vector<std::uint8_t> good = defaultStream().bytes;
  const std::size_t classAt = 17 + 1 + 4 + 1 + PlayerDataCodec::kLibraryName.size();
  // Counted back from the end of the class record: 4 bytes of library id, 13 primitive types and
  // 15 member types lie behind this point, which is 192 bytes into the record.
  const std::size_t typesAt = classAt + 224 - 4 - 13 - 15;
  auto with = [&](std::size_t at, std::uint8_t v) {
    std::vector<std::uint8_t> x = good;
    x[at] = v;
    return x;
  };
  // Fewer members and one of a later version: nothing half-loaded.
  StreamBuilder fewer;
  fewer.header().library(2, "x");
  fewer.u8({5}).i32(1).str("PlayerData").i32(2).str("money").str("highscore");
  fewer.u8({0, 0}).u8({8, 8}).i32(2).i32(10).i32(20).end();
  StreamBuilder extra;
  extra.header().library(2, "x");
  extra.u8({5}).i32(1).str("PlayerData").i32(16);
  for (const char* n : kNames) extra.str(n);
  extra.str("level");
  extra.u8({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0});
  extra.u8({8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 1, 8, 8, 8}).i32(2);
  for (int v : {1, 1, 6, 25, 20, 10, 0, 0, 20, 20}) extra.i32(v);
  extra.string(3, "greyBall").string(4, "colorful").u8({0}).i32(0).i32(0).i32(3).end();
  // Untyped: money written as an Int64.
  StreamBuilder wide;
  wide.header().library(2, "x");
  wide.u8({3}).i32(1).str("PlayerData").i32(15);
  for (const char* n : kNames) wide.str(n);
  wide.i32(2);
  for (int v : {1, 1, 6, 25, 20, 10, 0, 0, 20, 20}) wide.u8({8, 8}).i32(v);
  // The Int64 7 goes in as two halves, low one first: 7, then 0.
  wide.null().null().u8({8, 1, 0}).u8({8, 9}).i32(7).i32(0).u8({8, 8}).i32(5).end();

  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* reason;
  };
  // ballTheme is member 10, hence typesAt + 10. The primitive types start 15 bytes later and skip
  // the two strings, so muted, member 12, is entry 10 there.
  const std::vector<Case> cases = {
      {"money read as mnney", renamed(13, "mnney"), "unknown member mnney"},
      {"a name one letter short", renamed(1, "powe"), "unknown member powe"},
      {"a member twice", renamed(14, "money"), "member money twice"},
      {"invalid UTF-8 in a member name", renamed(13, "mon\xff"), "not valid UTF-8"},
      {"an overlong slash in a name", renamed(13, "mo\xc0\xafy"), "not valid UTF-8"},
      {"a surrogate in a name", renamed(13, "m\xed\xa0\x80y"), "not valid UTF-8"},
      {"invalid UTF-8 in the ball skin",
       [] {
         StreamBuilder b = defaultStream();
         // Replacing the first letter keeps the length right, so the stream is well formed apart
         // from 0xfe, a byte that UTF-8 does not use.
         const std::string_view skin = "greyBall";
         *std::search(b.bytes.begin(), b.bytes.end(), skin.begin(), skin.end()) = 0xfe;
         return b.bytes;
       }(),
       "not valid UTF-8"},
      {"fewer members", fewer.bytes, "member count 2, not 15"},
      {"a member of a later version", extra.bytes, "member count 16, not 15"},
      {"fireRate declared a String", with(typesAt, 1), ""},
      {"ballTheme declared an Object", with(typesAt + 10, 2), "declared with another type"},
      {"power declared an UInt32", with(typesAt + 15 + 1, 15), "declared with another type"},
      {"muted declared a Byte", with(typesAt + 15 + 10, 2), "declared with another type"},
      {"money an Int64 in a record without types", wide.bytes, "money is not an Int32"},
  };
  for (const Case& c : cases) {
    const PlayerDataCodec::Decoded d = PlayerDataCodec::decode(c.bytes);
    EXPECT_FALSE(d.data) << c.name;
    EXPECT_NE(d.error.find(c.reason), std::string::npos) << c.name << ": " << d.error;
    EXPECT_NE(d.error.find("at byte"), std::string::npos) << c.name << ": " << d.error;
  }
}

TEST(PlayerDataCodecTest, AMutedByteOtherThanZeroIsTrue) {
  for (std::uint8_t b : {1, 2, 7, 255}) {
    StreamBuilder s = defaultStream();
    // Counting back from the end: one end byte, four of highscore and four of money make nine, so
    // muted is the tenth.
    s.bytes[s.bytes.size() - 10] = b;
    const PlayerDataCodec::Decoded d = PlayerDataCodec::decode(s.bytes);
    ASSERT_TRUE(d.data) << int(b) << ": " << d.error;
    EXPECT_TRUE(d.data->muted);
  }
}

}  // namespace
}  // namespace game
