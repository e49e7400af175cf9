/*
 * Runs raw typed text through two separate calls, problem for the verdict and trimmed for the
 * stored form, then sweeps all 256 byte values through allowed to pin the character set that the
 * table only samples.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "daily/PlayerName.hpp"

namespace {

using game::PlayerName;

// One table for the game and the server: what is a name, and what it is
// stored as.
TEST(PlayerName, AcceptsOnlyTrimmedAsciiNamesOfOneToSixteen) {
  struct Case {
    // A std::string, not a char pointer, so the row with an embedded NUL keeps its three bytes.
    std::string typed;
    bool ok;
    std::string stored;  // trimmed(typed)
  };
  const std::vector<Case> cases = {
      {"Ann", true, "Ann"},
      {"Zoe-2_b", true, "Zoe-2_b"},
      {"  Ann Lee  ", true, "Ann Lee"},
      {"WWWWWWWWWWWWWWWW", true, "WWWWWWWWWWWWWWWW"},     // 16
      {" WWWWWWWWWWWWWWWW ", true, "WWWWWWWWWWWWWWWW"},   // 16 once trimmed
      {"WWWWWWWWWWWWWWWWW", false, "WWWWWWWWWWWWWWWWW"},  // 17
      {"", false, ""},
      {"    ", false, ""},
      {"Ann\t", false, "Ann\t"},
      {"Ann\nB", false, "Ann\nB"},
      {"Zo\xC3\xAB", false, "Zo\xC3\xAB"},                    // e with diaeresis
      {"Ni\xC3\xB1o", false, "Ni\xC3\xB1o"},                  // n with tilde
      {"Ann\xF0\x9F\x98\x80", false, "Ann\xF0\x9F\x98\x80"},  // an emoji
      {"x'); DROP", false, "x'); DROP"},
      {"a.b", false, "a.b"},
      {std::string("A\0B", 3), false, std::string("A\0B", 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // An empty result from problem means the name is accepted; otherwise it holds the message.
    EXPECT_EQ(!PlayerName::problem(c.typed), c.ok);
    EXPECT_EQ(PlayerName::trimmed(c.typed), c.stored);
  }
  // Each input breaks one rule: three spaces trim to nothing, 17 letters are only too long, "Ann!"
  // has only a bad character.
  EXPECT_EQ(*PlayerName::problem("   "), "Type a name");
  EXPECT_EQ(*PlayerName::problem("WWWWWWWWWWWWWWWWW"), "At most 16 characters");
  EXPECT_EQ(*PlayerName::problem("Ann!"), "Letters, digits, space, - and _ only");
}

TEST(PlayerName, AllowsExactlyLettersDigitsSpaceDashAndUnderscore) {
  std::string allowed;
  // The counter is an int because a char could never reach 256; ascending order fixes the order of
  // the expected string.
  for (int c = 0; c < 256; ++c)
    if (PlayerName::allowed(static_cast<char>(c))) allowed += static_cast<char>(c);
  EXPECT_EQ(allowed, " -0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz");
}

}  // namespace
