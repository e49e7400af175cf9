/*
 * Reads and writes the settings text through one table, kKeys, which ties a key's name to a member
 * pointer and the kind of value it holds. encode() walks the table and formats with text();
 * decode() looks a line's key up with find() and gives the value to parse(), which writes through
 * the same pointer. read() feeds the file's bytes to decode(), while writing the encoded text is
 * left to the caller.
 */
#include "profile/SettingsFile.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <variant>

#include "platform/core/Log.hpp"
#include "platform/storage/FileStore.hpp"
#include "platform/storage/Storage.hpp"

namespace game {
namespace {

// One row per key of the file: its name and the member it holds. A volume
// is written as a whole percent, so the file reads the same on every build.
struct Volume {
  float Settings::*member;
};
struct Switch {
  bool Settings::*member;
};
struct Text {
  std::string Settings::*member;
};
// The variant's alternative picks the format, so text() and parse() must both handle a kind added
// here.
struct Key {
  std::string_view name;
  std::variant<Volume, Switch, Text> value;
};

// Row order is the order of the lines in the file. The count must equal the number of rows: a
// larger one would add a row with an empty name and a null member pointer, which encode() would
// then read through.
constexpr std::array<Key, 6> kKeys = {{
    {"soundVolume", Volume{&Settings::soundVolume}},
    {"reduceMotion", Switch{&Settings::reduceMotion}},
    {"aimGuide", Switch{&Settings::aimGuide}},
    {"leftHanded", Switch{&Settings::leftHanded}},
    {"aimHintShown", Switch{&Settings::aimHintShown}},
    {"server", Text{&Settings::server}},
}};

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

std::string text(const Settings& s, const Key& key) {
  if (const auto* v = std::get_if<Volume>(&key.value))
    return std::to_string(
        static_cast<int>(std::lround(std::clamp(s.*v->member, 0.0f, 1.0f) * 100)));
  if (const auto* t = std::get_if<Text>(&key.value)) return s.*t->member;
  // Only a Switch can be left here; std::get throws if the variant holds something else.
  return s.*std::get<Switch>(key.value).member ? "1" : "0";
}

// Sets the key's member from its text; false (member untouched) when it does not parse.
bool parse(Settings& s, const Key& key, std::string_view v) {
  if (const auto* vol = std::get_if<Volume>(&key.value)) {
    int percent = 0;
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), percent);
    // Requires the whole value to be a number that fits an int, so "50 %" and an empty value fail;
    // "-5" parses and is clamped to 0.
    if (ec != std::errc() || end != v.data() + v.size()) return false;
    s.*vol->member = static_cast<float>(std::clamp(percent, 0, 100)) / 100.0f;
    return true;
  }
  if (const auto* t = std::get_if<Text>(&key.value)) {
    s.*t->member = std::string(v);
    return true;
  }
  bool& out = s.*std::get<Switch>(key.value).member;
  if (v == "1" || v == "true") return out = true, true;
  if (v == "0" || v == "false") return out = false, true;
  return false;
}

// Returns a pointer into the constant table, valid for the whole run, or null for an unknown key.
const Key* find(std::string_view name) {
  for (const Key& k : kKeys)
    if (k.name == name) return &k;
  return nullptr;
}

}  // namespace

std::filesystem::path SettingsFile::path() { return platform::Storage::file(kFileName); }

std::string SettingsFile::encode(const Settings& settings) {
  std::string out;
  auto line = [&out](std::string_view key, std::string_view value) {
    out.append(key).append("=").append(value).append("\n");
  };
  for (const Key& k : kKeys) {
    // An empty text is no setting: the file stays as it was before the key.
    if (std::holds_alternative<Text>(k.value) && text(settings, k).empty()) continue;
    // The string from text() is a temporary that lives until this call ends, long enough for the
    // view that line() takes.
    line(k.name, text(settings, k));
  }
  for (const auto& [key, value] : settings.unknown) line(key, value);
  return out;
}

Settings SettingsFile::decode(std::string_view text) {
  Settings s;
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
    const std::string_view line = trim(text.substr(0, nl));
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    if (line.empty() || line.front() == '#') continue;
    // Splits at the first '=', so a value may contain more of them.
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) {
      platform::Log::error("settings: ignored a line without '=': " + std::string(line));
      continue;
    }
    const std::string_view key = trim(line.substr(0, eq));
    const std::string_view value = trim(line.substr(eq + 1));
    if (key.empty()) continue;
    if (const Key* k = find(key)) {
      // On failure the member keeps what it had: the default, or the value of an earlier line with
      // the same key.
      if (!parse(s, *k, value))
        platform::Log::error("settings: bad value for " + std::string(key) + ": '" +
                             std::string(value) + "', default kept");
    } else {
      s.unknown[std::string(key)] = std::string(value);
    }
  }
  return s;
}

// Works on its own copy, so the caller's record keeps the address; encode() then writes no server
// line, because the text is empty.
Settings SettingsFile::withoutPrivate(Settings settings) {
  settings.server.clear();
  return settings;
}

Settings SettingsFile::read() {
  const std::filesystem::path file = path();
  const platform::FileStore::ReadResult r = platform::FileStore::read(file, kMaxFileBytes);
  if (r.status == platform::FileStore::ReadStatus::Ok)
    return decode(std::string_view(reinterpret_cast<const char*>(r.bytes.data()), r.bytes.size()));
  // Any status other than Ok and Failed gives the defaults without a log line.
  if (r.status == platform::FileStore::ReadStatus::Failed)
    platform::Log::error("settings: cannot read " + file.string() + ": " + r.error +
                         "; defaults used");
  return Settings{};
}

}  // namespace game
