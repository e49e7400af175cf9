#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace game {

// This device's name for the synced profile: 16 random hex digits made once
// and kept in "device.txt" in the player's data folder, beside the identity
// file. Every operation the device records carries it, and the server binds
// each of the player's tokens to one.
struct DeviceId {
  static constexpr std::string_view kFileName = "device.txt";

  // The id kept in the folder, or a new one written there durably. A
  // damaged file is replaced (one log line). nullopt when none could be
  // stored: a device without a lasting id records nothing.
  static std::optional<std::string> loadOrMake(const std::filesystem::path& folder);
  // 1 to 64 of [0-9a-f].
  static bool valid(std::string_view id);
};

}  // namespace game
