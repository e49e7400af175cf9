#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace game {

// Who the player is on the daily boards: the id and secret token the server
// gave when the player first sent a run, and the name shown on the boards.
// Kept in "online-player.txt" in the player's own data folder (readable by
// the owner only), never in the settings file and never in a replay. The
// token is a password: it is never logged or shown.
struct PlayerIdentity {
  static constexpr std::string_view kFileName = "online-player.txt";

  std::string id;     // empty until the server has made the player
  std::string token;  // secret; sent only as "Authorization: Bearer"
  std::string name;   // what the boards show (PlayerName's rule); may be set before there is an id

  bool registered() const { return !id.empty() && !token.empty(); }

  // A missing or damaged file gives an empty identity (one log line when damaged).
  static PlayerIdentity load(const std::filesystem::path& folder);
  // Durable; false (and one log line) when it could not be written.
  static bool save(const std::filesystem::path& folder, const PlayerIdentity& identity);

  // "Player" and four letters or digits, drawn at random.
  static std::string defaultName();
};

}  // namespace game
