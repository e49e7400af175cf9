/*
 * Turns operations into JSON and back. encode() and decode() switch on the kind and must agree on
 * the fields each kind has; decode() throws Bad at the first field it refuses, and fromJson()
 * catches it, adds the operation's index and gives up the whole batch. The checks here are about
 * form: whether a price, level or skin counts is left to ProfileFold::apply().
 */
#include "sync/ProfileOpCodec.hpp"

#include <array>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

namespace game {

namespace {

using json = nlohmann::json;
using Kind = ProfileOp::Kind;

// The order is that of ProfileOp::Kind, since the index is cast to the enum and back. A new kind
// needs its name at the same place, and a renamed one makes data already written unreadable.
constexpr std::array<const char*, 7> kKinds = {"earn",  "buy",  "ball",  "theme",
                                               "sound", "best", "import"};
// Tied to the order of ShopItem in the same way.
constexpr std::array<const char*, kShopItems> kItems = {"fireSpeed", "firePower", "numberBalls",
                                                        "leftShooter", "rightShooter"};

// Gives the place of an exact, case-sensitive match; a value that is not a string counts as
// unknown instead of throwing.
template <std::size_t N>
std::optional<std::size_t> indexOf(const std::array<const char*, N>& names, const json& j) {
  if (!j.is_string()) return std::nullopt;
  for (std::size_t i = 0; i < N; ++i)
    if (j.get_ref<const std::string&>() == names[i]) return i;
  return std::nullopt;
}

// A bad field names itself in the exception's text.
struct Bad {
  // Says what is wrong but not in which operation; fromJson() puts that in front.
  std::string what;
};

const json& field(const json& o, const char* key) {
  const auto it = o.find(key);
  if (it == o.end()) throw Bad{std::string("no \"") + key + "\""};
  return *it;
}

// Both bounds are included. Callers pick them to fit the target type, which is what makes their
// narrowing casts lossless.
std::int64_t integer(const json& o, const char* key, std::int64_t lo, std::int64_t hi) {
  const json& v = field(o, key);
  if (!v.is_number_integer()) throw Bad{std::string("\"") + key + "\" is not an integer"};
  // An unsigned past int64 would wrap in get<int64_t>: compare as unsigned.
  if (v.is_number_unsigned() &&
      v.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
    throw Bad{std::string("\"") + key + "\" is out of range"};
  const auto n = v.get<std::int64_t>();
  if (n < lo || n > hi) throw Bad{std::string("\"") + key + "\" is out of range"};
  return n;
}

// The length counts bytes, so a text with non-ASCII characters reaches the limit sooner.
std::string text(const json& o, const char* key) {
  const json& v = field(o, key);
  if (!v.is_string() || v.get_ref<const std::string&>().empty() ||
      v.get_ref<const std::string&>().size() > ProfileOpCodec::kMaxText)
    throw Bad{std::string("\"") + key + "\" is not a text of 1 to 64 bytes"};
  return v.get<std::string>();
}

constexpr std::int64_t kI32 = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kI64 = std::numeric_limits<std::int64_t>::max();

// Fields of other kinds are not read and keep their defaults. That matters because operator==
// compares all fields when a log decides between a repeat and a conflict.
ProfileOp decode(const json& o) {
  if (!o.is_object()) throw Bad{"not an object"};
  ProfileOp op;
  op.device = text(o, "device");
  // Starts at 1, the first number ProfileLog::next() asks of a new device.
  op.seq = static_cast<std::uint64_t>(integer(o, "seq", 1, kI64));
  // The whole int64 range is accepted, as no order depends on the clock.
  op.clock = integer(o, "clock", std::numeric_limits<std::int64_t>::min(), kI64);
  const auto kind = indexOf(kKinds, field(o, "kind"));
  if (!kind) throw Bad{"unknown \"kind\""};
  op.kind = static_cast<Kind>(*kind);
  switch (op.kind) {
    case Kind::Earn:
      op.run = text(o, "run");
      // Wider than what counts: an amount of 0 or 200,000 passes here, and the fold then lists
      // that one operation as undone with "amount". A tighter range would refuse the whole batch
      // instead.
      op.amount = integer(o, "amount", -kI32, kI32);
      break;
    case Kind::Purchase: {
      const auto item = indexOf(kItems, field(o, "item"));
      if (!item) throw Bad{"unknown \"item\""};
      op.item = static_cast<ShopItem>(*item);
      // Likewise, a level that cannot be bought is for the fold to undo.
      op.level = static_cast<std::int32_t>(integer(o, "level", -kI32, kI32));
      op.amount = integer(o, "amount", -kI32, kI32);
      break;
    }
    case Kind::Ball:
    case Kind::Theme:
      // An unknown skin name passes as well and is undone later with "key".
      op.key = text(o, "key");
      break;
    case Kind::Sound:
      if (!field(o, "muted").is_boolean()) throw Bad{"\"muted\" is not true or false"};
      op.muted = o["muted"].get<bool>();
      break;
    case Kind::Best:
      op.amount = integer(o, "amount", 0, kI32);
      break;
    case Kind::Import: {
      const json& levels = field(o, "levels");
      if (!levels.is_array() || levels.size() != kShopItems) throw Bad{"\"levels\" is not five"};
      for (std::size_t i = 0; i < kShopItems; ++i) {
        // The type test comes first, because get() throws the library's own exception on a string.
        // A level outside the shop's range is let through; the fold clamps it.
        if (!levels[i].is_number_integer() || levels[i].get<std::int64_t>() < -kI32 ||
            levels[i].get<std::int64_t>() > kI32)
          throw Bad{"\"levels\" holds a bad level"};
        op.levels[i] = static_cast<std::int32_t>(levels[i].get<std::int64_t>());
      }
      op.amount = integer(o, "amount", 0, kI32);
      op.best = integer(o, "best", 0, kI32);
      break;
    }
  }
  return op;
}

// Writes just the fields decode() asks for under that kind, so a field added to one must be added
// to the other.
json encode(const ProfileOp& op) {
  json o{{"device", op.device},
         {"seq", op.seq},
         {"clock", op.clock},
         {"kind", kKinds[static_cast<std::size_t>(op.kind)]}};
  switch (op.kind) {
    case Kind::Earn:
      o["run"] = op.run;
      o["amount"] = op.amount;
      break;
    case Kind::Purchase:
      o["item"] = kItems[static_cast<std::size_t>(op.item)];
      o["level"] = op.level;
      o["amount"] = op.amount;
      break;
    case Kind::Ball:
    case Kind::Theme:
      o["key"] = op.key;
      break;
    case Kind::Sound:
      o["muted"] = op.muted;
      break;
    case Kind::Best:
      o["amount"] = op.amount;
      break;
    case Kind::Import:
      o["levels"] = op.levels;
      o["amount"] = op.amount;
      o["best"] = op.best;
      break;
  }
  return o;
}

}  // namespace

std::string ProfileOpCodec::toJson(const std::vector<ProfileOp>& ops) {
  // An explicit array, so that no operations give [] and not null, which fromJson() would refuse.
  json a = json::array();
  for (const ProfileOp& op : ops) a.push_back(encode(op));
  return a.dump();
}

std::optional<std::vector<ProfileOp>> ProfileOpCodec::fromJson(std::string_view body,
                                                               std::string* error) {
  // Parse errors do not throw here: they give a discarded value, which fails the array test.
  const json a = json::parse(body, nullptr, false);
  if (!a.is_array()) {
    if (error) *error = "not a JSON array";
    return std::nullopt;
  }
  std::vector<ProfileOp> ops;
  ops.reserve(a.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    try {
      ops.push_back(decode(a[i]));
    } catch (const Bad& bad) {
      // The index counts from 0, so "operation 2" is the third in the array. Operations decoded
      // before it are dropped with the local vector.
      if (error) *error = "operation " + std::to_string(i) + ": " + bad.what;
      return std::nullopt;
    }
  }
  return ops;
}

}  // namespace game
