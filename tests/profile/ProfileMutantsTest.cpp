#include <gtest/gtest.h>

#include <string>

#include "../../fuzz/ProfileMutants.hpp"
#include "profile/Player.hpp"

namespace {

// Every byte of two written profiles, set to every other value: the reader
// refuses each change of structure and takes each change of a value as
// exactly that value. The fuzz target draws from the same cases at random.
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
    int wrong = 0;
    for (std::size_t pos = 0; pos < size; ++pos)
      for (int v = 0; v < 256; ++v) {
        const std::string why = fuzz_support::checkMutant(d, pos, static_cast<std::uint8_t>(v));
        if (!why.empty() && ++wrong <= 5) ADD_FAILURE() << why;
      }
    EXPECT_EQ(wrong, 0);
  }
}

}  // namespace
