#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "sync/ProfileFold.hpp"

namespace game {

// A fold as JSON, its whole state included, so that a reader can start from a
// snapshot and fold the operations after it as if it had read the whole log:
// {"levels": five in the shop's order, "earned", "spent", "ball", "theme",
//  "muted", "best", "devices": {device: last seq applied}, "runs": [run ids
//  that earned], "imported": [devices whose import counted], "undone":
//  [{"device", "seq", "refund", "reason"}]}.
struct ProfileFoldCodec {
  static std::string toJson(const ProfileFold& fold);
  // The whole state or nothing: a snapshot with one bad field is refused,
  // `error` (when given) says which and why.
  static std::optional<ProfileFold> fromJson(std::string_view body, std::string* error = nullptr);
};

}  // namespace game
