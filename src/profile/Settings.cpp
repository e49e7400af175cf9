/*
 * Converts the settings record to "key=value" text and back, and moves that text to and from the
 * settings file. Load() hands the file's bytes to decode(), which starts from a default record and
 * overwrites the members whose lines parse; Save() replaces the whole file with the output of
 * encode(). withoutPrivate() filters the raw text without decoding it, so comments and spacing
 * survive.
 */
#include "profile/Settings.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "platform/core/Log.hpp"
#include "platform/storage/FileStore.hpp"
#include "platform/storage/Storage.hpp"

namespace game {
namespace {

// Strips '\r' too, so lines ending in "\r\n" parse like plain ones. The result is a view into the
// caller's text and must not outlive it.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

// Matches are case-sensitive; on anything else out is left alone, which is how decode() keeps the
// default.
bool parseBool(std::string_view v, bool& out) {
  if (v == "1" || v == "true") return out = true, true;
  if (v == "0" || v == "false") return out = false, true;
  return false;
}

// Volumes are written as whole percents so the file reads the same everywhere.
bool parseVolume(std::string_view v, float& out) {
  int percent = 0;
  const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), percent);
  // The end check refuses trailing text: "80%" stops at the '%' and fails, while "150" parses and
  // is clamped to 1.0.
  if (ec != std::errc() || end != v.data() + v.size()) return false;
  out = static_cast<float>(std::clamp(percent, 0, 100)) / 100.0f;
  return true;
}

std::string volumeText(float v) {
  return std::to_string(static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 100.0f)));
}

}  // namespace

std::filesystem::path Settings::path() {
  return platform::Storage::directory() / std::string(kFileName);
}

std::string Settings::encode() const {
  std::string out;
  auto line = [&out](std::string_view key, const std::string& value) {
    out.append(key).append("=").append(value).append("\n");
  };
  line("soundVolume", volumeText(soundVolume));
  line("musicVolume", volumeText(musicVolume));
  line("reduceMotion", reduceMotion ? "1" : "0");
  line("aimGuide", aimGuide ? "1" : "0");
  line("leftHanded", leftHanded ? "1" : "0");
  line("aimHintShown", aimHintShown ? "1" : "0");
  if (!server.empty()) line("server", server);
  // The map iterates in key order, so unknown lines come out sorted, after the known ones.
  for (const auto& [key, value] : unknown) line(key, value);
  return out;
}

Settings Settings::decode(std::string_view text) {
  Settings s;
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
    std::string_view raw = text.substr(0, nl);
    // Without a final newline the rest of the text is the last line, and emptying text ends the
    // loop.
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    const std::string_view line = trim(raw);
    if (line.empty() || line.front() == '#') continue;
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) {
      platform::Log::error("settings: ignored a line without '=': " + std::string(line));
      continue;
    }
    const std::string_view key = trim(line.substr(0, eq));
    const std::string_view value = trim(line.substr(eq + 1));
    // Stays true for the server, an unknown key and an empty key, which have no parse to fail; a
    // line with an empty key is dropped without a log line.
    bool ok = true;
    if (key == "soundVolume")
      ok = parseVolume(value, s.soundVolume);
    else if (key == "musicVolume")
      ok = parseVolume(value, s.musicVolume);
    else if (key == "reduceMotion")
      ok = parseBool(value, s.reduceMotion);
    else if (key == "aimGuide")
      ok = parseBool(value, s.aimGuide);
    else if (key == "leftHanded")
      ok = parseBool(value, s.leftHanded);
    else if (key == "aimHintShown")
      ok = parseBool(value, s.aimHintShown);
    else if (key == "server")
      s.server = std::string(value);
    else if (!key.empty())
      s.unknown[std::string(key)] = std::string(value);
    if (!ok)
      platform::Log::error("settings: bad value for " + std::string(key) + ": '" +
                           std::string(value) + "', default kept");
  }
  return s;
}

Settings Settings::Load() {
  const platform::FileStore::ReadResult r = platform::FileStore::read(path(), kMaxFileBytes);
  if (r.status == platform::FileStore::ReadStatus::Ok)
    return decode(std::string_view(reinterpret_cast<const char*>(r.bytes.data()), r.bytes.size()));
  if (r.status == platform::FileStore::ReadStatus::Failed)
    platform::Log::error("settings: cannot read " + path().string() + ": " + r.error +
                         "; defaults used");
  return Settings{};
}

bool Settings::Save(const Settings& settings) {
  const std::string text = settings.encode();
  const std::vector<std::uint8_t> bytes(text.begin(), text.end());
  const platform::FileStore::WriteResult r =
      platform::FileStore::replace(path(), bytes, platform::Durability::Durable);
  // A failure marked as repeated still returns false but is not logged.
  if (r.status != platform::FileStore::WriteStatus::Failed) return true;
  if (!r.repeated) platform::Log::error("settings: save failed: " + r.error);
  return false;
}

std::string Settings::withoutPrivate(std::string_view text) {
  std::string out;
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
    const std::string_view raw =
        text.substr(0, nl == std::string_view::npos ? text.size() : nl + 1);
    // raw keeps its newline, so the lines that stay are copied byte for byte.
    text.remove_prefix(raw.size());
    const std::string_view line = trim(raw.substr(0, raw.find('\n')));
    const std::size_t eq = line.find('=');
    // Trims the key as decode() does, so "  server = x" is taken out as well.
    if (eq != std::string_view::npos && trim(line.substr(0, eq)) == "server") continue;
    out.append(raw);
  }
  return out;
}

}  // namespace game
