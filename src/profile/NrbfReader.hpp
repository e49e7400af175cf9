#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "profile/Nrbf.hpp"

namespace game {

// Decodes an MS-NRBF record stream into its objects. It walks the records as
// they come, so member order, library names and object ids are whatever the
// writer chose; every length, count and id is checked against the bytes that
// are left before anything is allocated or read. Accepts the records a
// standard writer emits for plain objects: libraries anywhere, classes with
// or without member types (system classes too), ClassWithId reusing earlier
// metadata, strings, member references (to earlier or later objects), nulls
// and runs of nulls, primitives typed inline, and single-dimension arrays
// (kept only as a length). Refuses, with a reason, what it does not know:
// multi-dimension arrays, remoting calls, unknown record or type codes, and
// any string (names included) that is not valid UTF-8. A Boolean byte other
// than 0 reads as true, as the format's own readers take it.
class NrbfReader {
 public:
  struct Primitive {
    nrbf::PrimitiveType type = nrbf::PrimitiveType::Int32;
    std::int64_t integer = 0;  // Boolean, Byte..UInt64 (UInt64 as its bits), Char's code point,
                               // TimeSpan and DateTime ticks
    double real = 0.0;         // Single, Double
    std::string text;          // Decimal, String
  };

  // A member's value: null, an inline primitive, or an object of the stream
  // by id (a string, a class or an array; also a member reference).
  struct Value {
    enum class Kind { Null, Primitive, Object };
    Kind kind = Kind::Null;
    Primitive primitive;
    std::int32_t id = 0;
  };

  struct ClassObject {
    std::string name;                                             // as written, e.g. "PlayerData"
    std::shared_ptr<const std::vector<std::string>> memberNames;  // shared by ClassWithId copies
    // The member types the record declares, one per name; null for a record
    // without types (ClassWithMembers, SystemClassWithMembers).
    std::shared_ptr<const std::vector<nrbf::BinaryType>> memberTypes;
    std::vector<Value> values;  // one per member name, same order
  };

  struct Object {
    enum class Kind { String, Class, Array };
    Kind kind = Kind::String;
    std::size_t offset = 0;   // where its record begins in the stream
    std::string text;         // String
    ClassObject cls;          // Class
    std::int32_t length = 0;  // Array
  };

  struct Stream {
    std::int32_t rootId = 0;
    std::unordered_map<std::int32_t, Object> objects;

    const Object* find(std::int32_t id) const;
    const Object* root() const { return find(rootId); }
  };

  struct Result {
    bool ok = false;
    std::string error;  // why the stream was refused, with the byte offset
    Stream stream;
  };

  // Limits that keep a hostile stream from recursing or allocating without end.
  static constexpr int kMaxDepth = 32;

  static Result read(std::span<const std::uint8_t> bytes);
};

}  // namespace game
