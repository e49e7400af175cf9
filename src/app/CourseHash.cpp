/*
 * Keeps one running SHA-256 over a run: the constructor opens it, each add appends a second and
 * its record, and hex closes it. The order of the add calls therefore shapes the result.
 */
#include "app/CourseHash.hpp"

#include <cstdio>

#include "replay/ReplayCodec.hpp"
#include "run/DailyStart.hpp"
#include "state/GameState.hpp"

namespace app {

CourseHash::CourseHash() : ctx_(EVP_MD_CTX_new(), EVP_MD_CTX_free) {
  EVP_DigestInit_ex(ctx_.get(), EVP_sha256(), nullptr);
}

void CourseHash::add(std::uint64_t second, const game::GameState& record) {
  // The look is reset in a copy, so the caller's record keeps its own.
  game::GameState plain = record;
  plain.SceneTransition.currBall = game::DailyCosmetics{}.ballTheme;
  plain.SceneTransition.currTheme = game::DailyCosmetics{}.squareTheme;
  plain.SceneTransition.muted = false;
  const std::string bytes = replay::ReplayCodec::encodeState(plain);
  unsigned char at[8];
  // Second 258 gives the bytes 2, 1 and six zeros on any machine.
  for (int i = 0; i < 8; ++i) at[i] = static_cast<unsigned char>(second >> (8 * i));
  EVP_DigestUpdate(ctx_.get(), at, sizeof at);
  EVP_DigestUpdate(ctx_.get(), bytes.data(), bytes.size());
}

std::string CourseHash::hex() {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  EVP_DigestFinal_ex(ctx_.get(), digest, &n);
  std::string out;
  char two[3];
  for (unsigned int i = 0; i < n; ++i) {
    std::snprintf(two, sizeof two, "%02x", digest[i]);
    out += two;
  }
  return out;
}

}  // namespace app
