#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "state/Settings.hpp"

namespace game {

// The settings' file, "settings.txt" beside the save file, so the save's
// fifteen members stay as they are.
//
// Plain "key=value" lines, one per known key in the order of the key table
// (SettingsFile.cpp; a new setting is one row there), then the unknown keys.
// Unknown keys are kept and written back; a value that does not parse keeps
// its default and logs one line. Volumes are whole percents, switches 0 or 1,
// texts as they stand (written only when not empty).
class SettingsFile {
 public:
  static constexpr std::string_view kFileName = "settings.txt";
  // A settings file is a few hundred bytes; anything far larger is not ours.
  static constexpr std::size_t kMaxFileBytes = 16 * 1024;

  static std::string encode(const Settings& settings);
  static Settings decode(std::string_view text);
  // The file's settings; the defaults when there is none, or when it cannot
  // be read (one line with the reason). Never fails.
  static Settings read();

  static std::filesystem::path path();

  // The settings with what is the player's own business (the server's
  // address) taken out: what a replay, which may be published, carries.
  static Settings withoutPrivate(Settings settings);
};

}  // namespace game
