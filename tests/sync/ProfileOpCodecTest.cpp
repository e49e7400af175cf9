/*
 * Checks the JSON codec for profile operations from both sides. One test builds a batch, writes it
 * with toJson and expects fromJson to return an equal batch. The other feeds hand-written JSON to
 * fromJson and checks both the refusal and the error text. The tests share no state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sync/ProfileOpCodec.hpp"

namespace {

using game::ProfileOp;
using game::ProfileOpCodec;
using Kind = ProfileOp::Kind;

TEST(ProfileOpCodec, ReadsBackEveryKindItWrites) {
  std::vector<ProfileOp> ops(7);
  for (int i = 0; i < 7; ++i) {
    ops[i].device = "dev-" + std::to_string(i);
    // Nine billion does not fit in 32 bits, so a codec that narrowed seq would fail the
    // comparison.
    ops[i].seq = 9'000'000'000ull + i;
    // Clocks run from -5 to 1, covering negative, zero and positive values.
    ops[i].clock = -5 + i;
    // The index doubles as the kind, so ops[i] below must fill the fields that belong to kind i.
    ops[i].kind = static_cast<Kind>(i);
  }
  ops[0].run = "run-7";
  ops[0].amount = 120;
  ops[1].item = game::ShopItem::RightShooter;
  ops[1].level = 4;
  ops[1].amount = 35;
  ops[2].key = "pinkDiamond";
  ops[3].key = "wood";
  ops[4].muted = true;
  ops[5].amount = 4321;
  ops[6].levels = {18, 999, 100, 3, 7};
  ops[6].amount = 77;
  ops[6].best = 12;
  EXPECT_EQ(ProfileOpCodec::fromJson(ProfileOpCodec::toJson(ops)), ops);
}

// A batch from outside is taken whole or refused whole, with the reason.
TEST(ProfileOpCodec, RefusesABatchWithOneBadOperation) {
  const std::string good = R"({"device":"d","seq":2,"clock":0,"kind":"best","amount":5})";
  const std::string big(65, 'x');
  // Some values sit just past an integer width: 4294967296 is 2^32 and would wrap to 0 in 32 bits,
  // while 18446744073709551615 would turn into -1 as a signed 64-bit clock.
  const struct {
    std::string op;
    const char* error;
  } bad[] = {
      {R"({"device":"d","seq":0,"clock":0,"kind":"best","amount":5})", "\"seq\" is out of range"},
      {R"({"device":"d","seq":1,"clock":18446744073709551615,"kind":"best","amount":5})",
       "\"clock\" is out of range"},
      {R"({"device":"","seq":1,"clock":0,"kind":"best","amount":5})", "\"device\" is not a text"},
      {R"({"device":")" + big + R"(","seq":1,"clock":0,"kind":"best","amount":5})",
       "\"device\" is not a text"},
      {R"({"device":"d","seq":1,"clock":0,"kind":"steal"})", "unknown \"kind\""},
      {R"({"device":"d","seq":1,"clock":0,"kind":"buy","item":"gold","level":2,"amount":1})",
       "unknown \"item\""},
      {R"({"device":"d","seq":1,"clock":0,"kind":"earn","run":"r","amount":4294967296})",
       "\"amount\" is out of range"},
      {R"({"device":"d","seq":1,"clock":0,"kind":"earn","amount":3})", "no \"run\""},
      {R"({"device":"d","seq":1,"clock":0,"kind":"sound","muted":1})", "\"muted\" is not"},
      {R"({"device":"d","seq":1,"clock":0,"kind":"import","levels":[1,1,6],"amount":0,"best":0})",
       "\"levels\" is not five"},
      {R"("op")", "not an object"},
  };
  // The good operation comes first, at index 0, so the message must name operation 1. Matching by
  // substring lets a row give only the start of the reason.
  for (const auto& b : bad) {
    std::string error;
    EXPECT_FALSE(ProfileOpCodec::fromJson("[" + good + "," + b.op + "]", &error)) << b.op;
    EXPECT_NE(error.find(std::string("operation 1: ") + b.error), std::string::npos)
        << b.op << " -> " << error;
  }
  std::string error;
  EXPECT_FALSE(ProfileOpCodec::fromJson("{\"device\":1}", &error));
  EXPECT_EQ(error, "not a JSON array");
  EXPECT_FALSE(ProfileOpCodec::fromJson("[{", &error));
  // The good operation passes alone, so the refusals above come from its neighbour.
  EXPECT_TRUE(ProfileOpCodec::fromJson("[" + good + "]"));
}

}  // namespace
