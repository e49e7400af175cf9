#pragma once

#include <map>
#include <string>

namespace game {

// The player's comfort settings and one-time flags. Plain values: the copy
// the game plays by is GameState.Settings, filled from "settings.txt" on
// first use (SaveSystem::settings()) and written back through the save
// writer (SaveSystem::SaveSettings()); SettingsFile holds the file's form.
struct Settings {
  float soundVolume = 1.0f;   // 0..1, applied over the mute switch
  bool reduceMotion = false;  // no shake, softer flashes, no particle bursts
  bool aimGuide = true;       // the aim line shows its first bounce
  bool leftHanded = false;    // head-up buttons on the left
  bool aimHintShown = false;  // the first-run "Move to aim" hint was seen
  // The daily boards' server ("http://host:port"), or empty for none;
  // --server overrides it. Checked where it is used. Not a secret, but the
  // player's own: replays leave it out (SettingsFile::withoutPrivate).
  std::string server;

  // Keys this build does not know, with their text, written back unchanged
  // (a newer build's settings survive an older one).
  std::map<std::string, std::string> unknown;

  bool operator==(const Settings&) const = default;
};

}  // namespace game
