#include "profile/PlayerDataCodec.hpp"

#include <array>
#include <unordered_set>

#include "profile/NrbfReader.hpp"
#include "profile/NrbfWriter.hpp"
#include "profile/Player.hpp"

namespace game {
namespace {

using nrbf::BinaryType;
using nrbf::PrimitiveType;

constexpr std::int32_t kRootId = 1;
constexpr std::int32_t kLibraryId = 2;
constexpr std::int32_t kFirstStringId = 3;

constexpr NrbfWriter::Member intMember(std::string_view name) {
  return {name, BinaryType::Primitive, PrimitiveType::Int32};
}

// The class record's members: PlayerData's declaration order.
constexpr std::array<NrbfWriter::Member, 15> kMembers = {
    intMember("fireRate"),
    intMember("power"),
    intMember("numberBalls"),
    intMember("powerCost"),
    intMember("fireRateCost"),
    intMember("numberBallsCost"),
    intMember("leftFireBall"),
    intMember("rightFireBall"),
    intMember("leftFireBallCost"),
    intMember("rightFireBallCost"),
    NrbfWriter::Member{"ballTheme", BinaryType::String},
    NrbfWriter::Member{"squareTheme", BinaryType::String},
    NrbfWriter::Member{"muted", BinaryType::Primitive, PrimitiveType::Boolean},
    intMember("money"),
    intMember("highscore"),
};

struct Fault {
  std::string reason;
};

std::int32_t asInt32(const NrbfReader::Value& v, const std::string& name) {
  if (v.kind != NrbfReader::Value::Kind::Primitive || v.primitive.type != PrimitiveType::Int32)
    throw Fault{"member " + name + " is not an Int32"};
  return static_cast<std::int32_t>(v.primitive.integer);
}

bool asBoolean(const NrbfReader::Value& v, const std::string& name) {
  if (v.kind != NrbfReader::Value::Kind::Primitive || v.primitive.type != PrimitiveType::Boolean)
    throw Fault{"member " + name + " is not a Boolean"};
  return v.primitive.integer != 0;
}

std::optional<std::string> asText(const NrbfReader::Stream& s, const NrbfReader::Value& v,
                                  const std::string& name) {
  if (v.kind == NrbfReader::Value::Kind::Null) return std::nullopt;
  const NrbfReader::Object* o = v.kind == NrbfReader::Value::Kind::Object ? s.find(v.id) : nullptr;
  if (!o || o->kind != NrbfReader::Object::Kind::String)
    throw Fault{"member " + name + " is not a string"};
  return o->text;
}

}  // namespace

std::vector<std::uint8_t> PlayerDataCodec::encode(const PlayerData& d) {
  NrbfWriter w;
  w.header(kRootId, -1);
  w.library(kLibraryId, kLibraryName);
  w.classWithMembersAndTypes(kRootId, kClassName, kMembers, kLibraryId);
  for (std::int32_t v :
       {d.fireRate, d.power, d.numberBalls, d.powerCost, d.fireRateCost, d.numberBallsCost,
        d.leftFireBall, d.rightFireBall, d.leftFireBallCost, d.rightFireBallCost})
    w.int32(v);
  // Ids go to the strings actually written; a null takes none.
  std::int32_t nextId = kFirstStringId;
  for (const std::optional<std::string>* text : {&d.ballTheme, &d.squareTheme}) {
    if (*text)
      w.objectString(nextId++, **text);
    else
      w.objectNull();
  }
  w.boolean(d.muted);
  w.int32(d.money);
  w.int32(d.highscore);
  w.messageEnd();
  return w.take();
}

PlayerDataCodec::Decoded PlayerDataCodec::decode(std::span<const std::uint8_t> bytes) {
  Decoded out;
  NrbfReader::Result r = NrbfReader::read(bytes);
  if (!r.ok) {
    out.error = r.error;
    return out;
  }
  const NrbfReader::Object* root = r.stream.root();
  if (root->kind != NrbfReader::Object::Kind::Class || root->cls.name != kClassName) {
    out.error = "the root object is " +
                (root->kind == NrbfReader::Object::Kind::Class ? "a " + root->cls.name
                                                               : std::string("not a class")) +
                ", not a PlayerData";
    return out;
  }

  // Members the stream leaves out keep a new Player's defaults.
  PlayerData d{Player{}};
  std::unordered_set<std::string> seen;
  try {
    const auto& names = *root->cls.memberNames;
    for (std::size_t i = 0; i < names.size(); ++i) {
      const std::string& n = names[i];
      const NrbfReader::Value& v = root->cls.values[i];
      if (!seen.insert(n).second) throw Fault{"member " + n + " twice"};
      if (n == "fireRate")
        d.fireRate = asInt32(v, n);
      else if (n == "power")
        d.power = asInt32(v, n);
      else if (n == "numberBalls")
        d.numberBalls = asInt32(v, n);
      else if (n == "powerCost")
        d.powerCost = asInt32(v, n);
      else if (n == "fireRateCost")
        d.fireRateCost = asInt32(v, n);
      else if (n == "numberBallsCost")
        d.numberBallsCost = asInt32(v, n);
      else if (n == "leftFireBall")
        d.leftFireBall = asInt32(v, n);
      else if (n == "rightFireBall")
        d.rightFireBall = asInt32(v, n);
      else if (n == "leftFireBallCost")
        d.leftFireBallCost = asInt32(v, n);
      else if (n == "rightFireBallCost")
        d.rightFireBallCost = asInt32(v, n);
      else if (n == "ballTheme")
        d.ballTheme = asText(r.stream, v, n);
      else if (n == "squareTheme")
        d.squareTheme = asText(r.stream, v, n);
      else if (n == "muted")
        d.muted = asBoolean(v, n);
      else if (n == "money")
        d.money = asInt32(v, n);
      else if (n == "highscore")
        d.highscore = asInt32(v, n);
      // Anything else belongs to a later version; ignored.
    }
  } catch (const Fault& f) {
    out.error = f.reason;
    return out;
  }
  out.data = std::move(d);
  return out;
}

}  // namespace game
