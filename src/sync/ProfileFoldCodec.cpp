/*
 * Writes a fold's private state as JSON and rebuilds it field by field. fromJson() fills a local
 * fold through the helpers here, which throw Bad at the first value they refuse; its one catch
 * turns that into `error` and an empty result, so a half-read fold never reaches the caller. The
 * limits come from ShopTable, SkinKeys, ProfileFold and ProfileOpCodec, so a change there also
 * changes which snapshots can be read.
 */
#include "sync/ProfileFoldCodec.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

#include "state/SkinKeys.hpp"
#include "sync/ProfileOpCodec.hpp"
#include "sync/ShopTable.hpp"

namespace game {

namespace {

using json = nlohmann::json;

// The reasons ProfileFold::apply() gives. A new one there must be added here too, or a snapshot
// that holds it is refused.
constexpr std::array<const char*, 8> kReasons = {"held", "coins",  "price", "level",
                                                 "run",  "amount", "key",   "import"};

struct Bad {
  std::string what;
};

// Uses find() because operator[] on a const object needs the key to exist. The result points into
// `o`, which must outlive it.
const json& field(const json& o, const char* key) {
  const auto it = o.find(key);
  if (it == o.end()) throw Bad{std::string("no \"") + key + "\""};
  return *it;
}

// An integer in [lo, hi]; unsigned past int64 is compared as unsigned so it
// cannot wrap into range.
std::int64_t integer(const json& v, const std::string& name, std::int64_t lo, std::int64_t hi) {
  // A number written with a fraction, such as 3.0, is a float to the parser and is refused.
  if (!v.is_number_integer()) throw Bad{"\"" + name + "\" is not an integer"};
  if (v.is_number_unsigned() &&
      v.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
    throw Bad{"\"" + name + "\" is out of range"};
  const auto n = v.get<std::int64_t>();
  if (n < lo || n > hi) throw Bad{"\"" + name + "\" is out of range"};
  return n;
}

std::string text(const json& v, const std::string& name) {
  // The type is tested first: get_ref() on another type throws the library's own exception, which
  // the catch for Bad does not take.
  if (!v.is_string() || v.get_ref<const std::string&>().empty() ||
      v.get_ref<const std::string&>().size() > ProfileOpCodec::kMaxText)
    throw Bad{"\"" + name + "\" is not a text of 1 to 64 bytes"};
  return v.get<std::string>();
}

// A repeated text is refused, not merged: toJson() writes these arrays from sets, so it never
// produces one.
std::set<std::string> texts(const json& o, const char* key) {
  const json& a = field(o, key);
  if (!a.is_array()) throw Bad{std::string("\"") + key + "\" is not an array"};
  std::set<std::string> out;
  for (const json& v : a)
    if (!out.insert(text(v, key)).second) throw Bad{std::string("\"") + key + "\" repeats a text"};
  return out;
}

constexpr std::int64_t kI64 = std::numeric_limits<std::int64_t>::max();

}  // namespace

std::string ProfileFoldCodec::toJson(const ProfileFold& f) {
  // Made an array from the start, so that an empty list is written as [] and not as null, which
  // fromJson() refuses. The same goes for the devices object.
  json undone = json::array();
  for (const ProfileFold::Undone& u : f.undone_)
    undone.push_back(
        {{"device", u.device}, {"seq", u.seq}, {"refund", u.refund}, {"reason", u.reason}});
  json devices = json::object();
  for (const auto& [device, seq] : f.lastSeq_) devices[device] = seq;
  return json{{"levels", f.levels_},     {"earned", f.earned_}, {"spent", f.spent_},
              {"ball", f.ball_},         {"theme", f.theme_},   {"muted", f.muted_},
              {"best", f.best_},         {"devices", devices},  {"runs", f.runs_},
              {"imported", f.imported_}, {"undone", undone}}
      .dump();
}

std::optional<ProfileFold> ProfileFoldCodec::fromJson(std::string_view body, std::string* error) {
  // With exceptions off, broken JSON gives a discarded value, which is no object either, so both
  // cases end in the same error.
  const json o = json::parse(body, nullptr, false);
  if (!o.is_object()) {
    if (error) *error = "not a JSON object";
    return std::nullopt;
  }
  try {
    ProfileFold f;
    const json& levels = field(o, "levels");
    // The size is settled before the loop indexes the array.
    if (!levels.is_array() || levels.size() != kShopItems) throw Bad{"\"levels\" is not five"};
    for (int i = 0; i < kShopItems; ++i) {
      const auto item = ShopItem(i);
      f.levels_[i] = static_cast<std::int32_t>(
          integer(levels[i], "levels", ShopTable::defaultLevel(item), ShopTable::cap(item)));
    }
    // What a fold can reach: spent never above earned, the balance within
    // what the profile file holds.
    f.spent_ = integer(field(o, "spent"), "spent", 0, kI64 - ProfileFold::kMaxCoins);
    // Read after spent_, which sets its bounds: with 300 spent, earned may run from 300 to
    // 2,147,483,947, a balance of 0 to 2,147,483,647. The upper limit on spent_ keeps this sum
    // within int64.
    f.earned_ = integer(field(o, "earned"), "earned", f.spent_, f.spent_ + ProfileFold::kMaxCoins);
    f.ball_ = text(field(o, "ball"), "ball");
    if (!SkinKeys::isBall(f.ball_)) throw Bad{"\"ball\" is not a ball skin"};
    f.theme_ = text(field(o, "theme"), "theme");
    if (!SkinKeys::isTheme(f.theme_)) throw Bad{"\"theme\" is not a theme"};
    if (!field(o, "muted").is_boolean()) throw Bad{"\"muted\" is not true or false"};
    // Indexing the const object is fine here, as field() has just found the key.
    f.muted_ = o["muted"].get<bool>();
    f.best_ = integer(field(o, "best"), "best", 0, ProfileFold::kMaxCoins);

    const json& devices = field(o, "devices");
    if (!devices.is_object()) throw Bad{"\"devices\" is not an object"};
    // The key is wrapped as JSON so that text() can check it like any other text. Number 0 is
    // refused: it is what lastSeq() answers for a device without an entry.
    for (const auto& [device, seq] : devices.items())
      f.lastSeq_[text(json(device), "devices")] =
          static_cast<std::uint64_t>(integer(seq, "devices", 1, kI64));
    f.runs_ = texts(o, "runs");
    f.imported_ = texts(o, "imported");

    const json& undone = field(o, "undone");
    if (!undone.is_array()) throw Bad{"\"undone\" is not an array"};
    for (const json& u : undone) {
      if (!u.is_object()) throw Bad{"\"undone\" holds a non-object"};
      ProfileFold::Undone d;
      d.device = text(field(u, "device"), "undone.device");
      d.seq = static_cast<std::uint64_t>(integer(field(u, "seq"), "undone.seq", 1, kI64));
      d.refund = integer(field(u, "refund"), "undone.refund", 0, kI64);
      d.reason = text(field(u, "reason"), "undone.reason");
      if (std::none_of(kReasons.begin(), kReasons.end(),
                       [&](const char* r) { return d.reason == r; }))
        throw Bad{"\"undone.reason\" is unknown"};
      f.undone_.push_back(std::move(d));
    }
    return f;
  } catch (const Bad& bad) {
    if (error) *error = bad.what;
    return std::nullopt;
  }
}

}  // namespace game
