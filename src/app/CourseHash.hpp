#pragma once

#include <openssl/evp.h>

#include <cstdint>
#include <memory>
#include <string>

namespace game {
struct GameState;
}

namespace app {

// The course fingerprint of a verified run: a SHA-256 over the game-wide
// record at each whole second of game time, each preceded by its second (8
// bytes, little-endian). The look (ball skin, shape theme, mute) is left out,
// since any valid look may play the same run; everything else the record
// holds is in. A published run sent again with only its look changed has the
// same course, and the server refuses such copies.
class CourseHash {
 public:
  CourseHash();
  // The record at game second `second` (1, 2, ... in order).
  void add(std::uint64_t second, const game::GameState& record);
  // 64 lowercase hex digits; ends the hash (call once).
  std::string hex();

 private:
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx_;
};

}  // namespace app
