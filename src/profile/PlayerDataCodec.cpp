/*
 * Translates a profile to and from the bytes of the save file. Encoding runs one template over
 * either a PlayerData or a Player and writes header, library, class record and values in a fixed
 * order. Decoding lets NrbfReader parse the whole stream first, then matches the root's members by
 * name against kMembers, the table that encoding also uses for its names and types. A mismatch
 * throws a Fault that decode catches itself and turns into an error text.
 */
#include "profile/PlayerDataCodec.hpp"

#include <array>

#include "profile/NrbfReader.hpp"
#include "profile/NrbfWriter.hpp"
#include "profile/Player.hpp"

namespace game {
namespace {

using nrbf::BinaryType;
using nrbf::PrimitiveType;

// Ids share one number space within a stream, so strings start after the root and the library.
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

// Thrown by the helpers below and caught in decode, which adds the byte offset; it does not leave
// this file.
struct Fault {
  std::string reason;
};

// The value of member i, checked against the type PlayerData gives it. In a
// record with member types the declared type must be that type too; in one
// without, the value's own record says it.
const NrbfReader::Value& typed(const NrbfReader::ClassObject& c, std::size_t i,
                               const NrbfWriter::Member& want) {
  const std::string& name = (*c.memberNames)[i];
  if (c.memberTypes) {
    // BinaryType says only that a member is Primitive; whether it is Int32 or Boolean is read from
    // the value itself. A text declared as Object is refused here even if it holds a string.
    const bool same =
        (*c.memberTypes)[i] == want.type &&
        (want.type != BinaryType::Primitive || c.values[i].primitive.type == want.primitive);
    if (!same) throw Fault{"member " + name + " is declared with another type"};
  }
  return c.values[i];
}

std::int32_t asInt32(const NrbfReader::Value& v, const std::string& name) {
  if (v.kind != NrbfReader::Value::Kind::Primitive || v.primitive.type != PrimitiveType::Int32)
    throw Fault{"member " + name + " is not an Int32"};
  // The reader keeps integers in 64 bits; with the type known to be Int32, narrowing loses
  // nothing.
  return static_cast<std::int32_t>(v.primitive.integer);
}

bool asBoolean(const NrbfReader::Value& v, const std::string& name) {
  if (v.kind != NrbfReader::Value::Kind::Primitive || v.primitive.type != PrimitiveType::Boolean)
    throw Fault{"member " + name + " is not a Boolean"};
  return v.primitive.integer != 0;
}

std::optional<std::string> asText(const NrbfReader::Stream& s, const NrbfReader::Value& v,
                                  const std::string& name) {
  // Null is a valid answer, an absent text, and differs from an empty string, which comes back as
  // present.
  if (v.kind == NrbfReader::Value::Kind::Null) return std::nullopt;
  // An id that finds no object ends in the same fault as one that names a class or an array.
  const NrbfReader::Object* o = v.kind == NrbfReader::Value::Kind::Object ? s.find(v.id) : nullptr;
  if (!o || o->kind != NrbfReader::Object::Kind::String)
    throw Fault{"member " + name + " is not a string"};
  return o->text;
}

// Which of kMembers a name is; kMembers.size() for none.
std::size_t memberIndex(const std::string& name) {
  for (std::size_t k = 0; k < kMembers.size(); ++k)
    if (kMembers[k].name == name) return k;
  return kMembers.size();
}

// The record from anything with PlayerData's members by name: a PlayerData,
// or a Player straight, so the per-frame save copies no texts.
template <class Record>
void encodeRecord(const Record& d, std::vector<std::uint8_t>& out) {
  // The writer takes over out's storage and clears it, so out is empty until take() hands the
  // storage back at the end.
  NrbfWriter w(std::move(out));
  w.header(kRootId, -1);
  w.library(kLibraryId, PlayerDataCodec::kLibraryName);
  w.classWithMembersAndTypes(kRootId, PlayerDataCodec::kClassName, kMembers, kLibraryId);
  // These must follow the first ten entries of kMembers. The stream carries values without names,
  // so two swapped here would be read back into each other's fields.
  for (std::int32_t v :
       {d.fireRate, d.power, d.numberBalls, d.powerCost, d.fireRateCost, d.numberBallsCost,
        d.leftFireBall, d.rightFireBall, d.leftFireBallCost, d.rightFireBallCost})
    w.int32(v);
  // Ids go to the strings actually written; a null takes none.
  std::int32_t nextId = kFirstStringId;
  // Pointers keep the loop from copying the texts. With ballTheme absent and squareTheme set, the
  // stream gets a null and then a string with id 3; with both set, the ids are 3 and 4.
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
  out = w.take();
}

}  // namespace

void PlayerDataCodec::encode(const PlayerData& data, std::vector<std::uint8_t>& out) {
  encodeRecord(data, out);
}

void PlayerDataCodec::encode(const Player& player, std::vector<std::uint8_t>& out) {
  encodeRecord(player, out);
}

std::vector<std::uint8_t> PlayerDataCodec::encode(const PlayerData& d) {
  std::vector<std::uint8_t> out;
  encode(d, out);
  return out;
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
                ", not a PlayerData, at byte " + std::to_string(root->offset);
    return out;
  }

  // Exactly PlayerData's fifteen members, each once, each with its type, in
  // any order: a name damaged into another ("mnney") leaves one missing.
  const NrbfReader::ClassObject& c = root->cls;
  PlayerData d{Player{}};
  try {
    // With the count equal, no unknown name and no name twice, every member must be present, so no
    // separate search for missing ones is needed.
    if (c.memberNames->size() != kMembers.size())
      throw Fault{"PlayerData member count " + std::to_string(c.memberNames->size()) + ", not " +
                  std::to_string(kMembers.size())};
    std::array<bool, kMembers.size()> seen{};
    for (std::size_t i = 0; i < c.memberNames->size(); ++i) {
      const std::string& n = (*c.memberNames)[i];
      const std::size_t k = memberIndex(n);
      // Checked before k is used, since this value is one past the end of both seen and kMembers.
      if (k == kMembers.size()) throw Fault{"unknown member " + n};
      if (seen[k]) throw Fault{"member " + n + " twice"};
      seen[k] = true;
      const NrbfReader::Value& v = typed(c, i, kMembers[k]);
      // The case numbers are positions in kMembers, so inserting an entry there shifts all later
      // cases. There is no default: an entry without a case would pass the checks and leave its
      // field at the starting value.
      switch (k) {  // kMembers' order
        case 0:
          d.fireRate = asInt32(v, n);
          break;
        case 1:
          d.power = asInt32(v, n);
          break;
        case 2:
          d.numberBalls = asInt32(v, n);
          break;
        case 3:
          d.powerCost = asInt32(v, n);
          break;
        case 4:
          d.fireRateCost = asInt32(v, n);
          break;
        case 5:
          d.numberBallsCost = asInt32(v, n);
          break;
        case 6:
          d.leftFireBall = asInt32(v, n);
          break;
        case 7:
          d.rightFireBall = asInt32(v, n);
          break;
        case 8:
          d.leftFireBallCost = asInt32(v, n);
          break;
        case 9:
          d.rightFireBallCost = asInt32(v, n);
          break;
        case 10:
          d.ballTheme = asText(r.stream, v, n);
          break;
        case 11:
          d.squareTheme = asText(r.stream, v, n);
          break;
        case 12:
          d.muted = asBoolean(v, n);
          break;
        case 13:
          d.money = asInt32(v, n);
          break;
        case 14:
          d.highscore = asInt32(v, n);
          break;
      }
    }
  } catch (const Fault& f) {
    // The offset is where the root record begins, not where the faulty member lies.
    out.error = f.reason + " in the PlayerData record at byte " + std::to_string(root->offset);
    return out;
  }
  // Reached only after all members were stored, so data is set exactly when no error is.
  out.data = std::move(d);
  return out;
}

}  // namespace game
