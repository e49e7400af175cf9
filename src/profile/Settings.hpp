#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace game {

// The player's comfort settings and one-time flags, kept in "settings.txt"
// beside the save file so the save's fifteen members stay as they are.
//
// The file is plain "key=value" lines. Unknown keys are kept and written back
// (a newer build's settings survive an older one); a value that does not
// parse keeps its default and logs one line. Load() never fails: a missing or
// unreadable file gives the defaults. Main thread only.
struct Settings {
  float soundVolume = 1.0f;   // 0..1, applied over the mute switch
  float musicVolume = 1.0f;   // 0..1
  bool reduceMotion = false;  // no shake, softer flashes, no particle bursts
  bool aimGuide = true;       // the aim line shows its first bounce
  bool leftHanded = false;    // head-up buttons on the left
  bool aimHintShown = false;  // the first-run "Move to aim" hint was seen
  // The daily boards' server ("http://host:port"), or empty for none;
  // --server overrides it. Checked where it is used. Not a secret, but the
  // player's own: replays leave it out (withoutPrivate).
  std::string server;

  // Keys this build does not know, with their text, written back unchanged.
  std::map<std::string, std::string> unknown;

  static constexpr std::string_view kFileName = "settings.txt";
  // A settings file is a few hundred bytes; anything far larger is not ours.
  static constexpr std::size_t kMaxFileBytes = 16 * 1024;

  static Settings Load();
  // Replaces the file durably; a failure logs one line and the file stays.
  static bool Save(const Settings& settings);

  // The text form, and its parser (for tests and the file).
  std::string encode() const;
  static Settings decode(std::string_view text);

  static std::filesystem::path path();

  // The file's text with the lines that are the player's own business (the
  // server's address) taken out, every other byte as it was: what a replay,
  // which may be published, carries.
  static std::string withoutPrivate(std::string_view text);
};

}  // namespace game
