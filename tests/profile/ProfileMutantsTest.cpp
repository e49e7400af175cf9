#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../fuzz/ProfileMutants.hpp"
#include "profile/Player.hpp"
#include "profile/PlayerDataCodec.hpp"

namespace {

// Every byte of a written profile set to every other value, and of a second
// one to a few: the reader refuses each change of structure and takes each
// change of a value as exactly that value. The fuzz target draws from the
// same cases at random.
TEST(ProfileMutants, EveryOneByteChangeGetsTheRightVerdict) {
  game::Player plain;
  game::Player other;
  other.ballTheme.reset();
  other.squareTheme = "wood";
  other.muted = true;
  other.money = 123456;
  other.highscore = -1;
  for (const game::Player* p : {&plain, &other}) {
    const game::PlayerData d(*p);
    const std::size_t size = fuzz_support::tagged(d).bytes.size();
    const fuzz_support::TaggedStream t = fuzz_support::tagged(d);
    ASSERT_EQ(t.bytes, game::PlayerDataCodec::encode(d)) << "the game's writer changed its layout";
    const std::vector<std::uint8_t>& bytes = t.bytes;
    int wrong = 0;
    for (std::size_t pos = 0; pos < size; ++pos) {
      std::vector<std::uint8_t> values;
      if (p == &plain)
        for (int v = 0; v < 256; ++v) values.push_back(static_cast<std::uint8_t>(v));
      else
        for (int flip : {0x01, 0x02, 0x10, 0x20, 0x40, 0x80, 0xff})
          values.push_back(static_cast<std::uint8_t>(bytes[pos] ^ flip));
      for (std::uint8_t v : values) {
        const std::string why = fuzz_support::checkMutant(d, t, pos, v);
        if (!why.empty() && ++wrong <= 5) ADD_FAILURE() << why;
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

}  // namespace
