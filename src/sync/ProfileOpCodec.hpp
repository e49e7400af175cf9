#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sync/ProfileOp.hpp"

namespace game {

// Operations on the wire and on disk, one JSON array for the game's outbox,
// the server's log and what a device reads back:
// [{"device", "seq", "clock", "kind", ...}], where "kind" is "earn" ("run",
// "amount"), "buy" ("item", "level", "amount"), "ball" / "theme" ("key"),
// "sound" ("muted"), "best" ("amount") or "import" ("levels": five, in the
// shop's order, "amount", "best"). Items: "fireSpeed", "firePower",
// "numberBalls", "leftShooter", "rightShooter".
struct ProfileOpCodec {
  // Texts a device, a run or a key may be, in bytes.
  static constexpr std::size_t kMaxText = 64;

  static std::string toJson(const std::vector<ProfileOp>& ops);
  // The whole array or nothing: a batch with one bad operation is refused,
  // `error` (when given) says which and why.
  static std::optional<std::vector<ProfileOp>> fromJson(std::string_view body,
                                                        std::string* error = nullptr);
};

}  // namespace game
