/*
 * Decodes a .NET binary-formatted stream (NRBF) into a table of objects keyed by id, treating the
 * bytes as untrusted input. Parser keeps one cursor that moves forward only: run() reads the
 * header, then takes top-level records until the end record, and objectRecord(), classRecord(),
 * memberValues() and memberRecord() call one another to follow objects nested inside others. Class
 * layouts and library ids must be declared before they are used, whereas references may point
 * forward and are checked once the end is reached. Faults travel as a thrown Failure, which read()
 * turns into an error text.
 */
#include "profile/NrbfReader.hpp"

#include <unordered_set>
#include <utility>

namespace game {
namespace {

using nrbf::BinaryType;
using nrbf::PrimitiveType;
using nrbf::RecordType;

// Thrown by failAt() and caught in read(), so it does not leave this translation unit.
struct Failure {
  std::string reason;
};

// What a class record says about its members, kept by the record's object id
// so that a ClassWithId record can reuse it.
struct ClassMeta {
  // The name is copied into each object of the class, while the two shared lists below are handed
  // over by pointer, so a thousand instances still hold one list of member names.
  std::string name;
  std::shared_ptr<const std::vector<std::string>> names;
  bool typed = false;                              // members come with BinaryType codes
  // Stays null for the record kinds without types; the object's memberTypes is then null as well.
  std::shared_ptr<std::vector<BinaryType>> types;  // typed only
  // Has one entry per member, so that it shares its index with types; entries of non-primitive
  // members are filler.
  std::vector<PrimitiveType> primitives;           // typed only; for Primitive members
};

// Well-formed UTF-8 as the standard defines it: no overlong forms, no
// surrogates, nothing past U+10FFFF.
bool validUtf8(const std::uint8_t* s, std::size_t n) {
  std::size_t i = 0;
  while (i < n) {
    const std::uint8_t b = s[i];
    if (b < 0x80) {
      ++i;
      continue;
    }
    // Continuation bytes that follow the lead byte. The checks that depend on the lead byte all
    // fall on the second byte; later ones need only the 10xxxxxx pattern.
    std::size_t extra = 0;
    std::uint8_t lo = 0x80, hi = 0xbf;  // range of the second byte
    // 0xc0 and 0xc1 are left out because they could only encode values below 0x80, which fit in
    // one byte.
    if (b >= 0xc2 && b <= 0xdf)
      extra = 1;
    else if (b >= 0xe0 && b <= 0xef) {
      extra = 2;
      // After 0xe0 a second byte under 0xa0 would give a value below U+0800, which is overlong.
      // After 0xed one over 0x9f would give U+D800 to U+DFFF, the surrogates.
      if (b == 0xe0) lo = 0xa0;
      if (b == 0xed) hi = 0x9f;
    } else if (b >= 0xf0 && b <= 0xf4) {
      extra = 3;
      // After 0xf0 a second byte under 0x90 would stay below U+10000; after 0xf4 one over 0x8f
      // would pass U+10FFFF.
      if (b == 0xf0) lo = 0x90;
      if (b == 0xf4) hi = 0x8f;
    } else
      return false;
    // The sequence takes extra + 1 bytes, so s[i + extra] must still lie inside the buffer.
    // Written as a subtraction, it cannot overflow, since i < n here.
    if (n - i <= extra) return false;
    if (s[i + 1] < lo || s[i + 1] > hi) return false;
    for (std::size_t k = 2; k <= extra; ++k)
      if ((s[i + k] & 0xc0) != 0x80) return false;
    i += extra + 1;
  }
  return true;
}

// Used for error texts. The return after the switch covers values without an enumerator, which an
// enum class can still hold.
const char* recordName(RecordType t) {
  switch (t) {
    case RecordType::SerializedStreamHeader:
      return "SerializedStreamHeader";
    case RecordType::ClassWithId:
      return "ClassWithId";
    case RecordType::SystemClassWithMembers:
      return "SystemClassWithMembers";
    case RecordType::ClassWithMembers:
      return "ClassWithMembers";
    case RecordType::SystemClassWithMembersAndTypes:
      return "SystemClassWithMembersAndTypes";
    case RecordType::ClassWithMembersAndTypes:
      return "ClassWithMembersAndTypes";
    case RecordType::BinaryObjectString:
      return "BinaryObjectString";
    case RecordType::BinaryArray:
      return "BinaryArray";
    case RecordType::MemberPrimitiveTyped:
      return "MemberPrimitiveTyped";
    case RecordType::MemberReference:
      return "MemberReference";
    case RecordType::ObjectNull:
      return "ObjectNull";
    case RecordType::MessageEnd:
      return "MessageEnd";
    case RecordType::BinaryLibrary:
      return "BinaryLibrary";
    case RecordType::ObjectNullMultiple256:
      return "ObjectNullMultiple256";
    case RecordType::ObjectNullMultiple:
      return "ObjectNullMultiple";
    case RecordType::ArraySinglePrimitive:
      return "ArraySinglePrimitive";
    case RecordType::ArraySingleObject:
      return "ArraySingleObject";
    case RecordType::ArraySingleString:
      return "ArraySingleString";
    case RecordType::MethodCall:
      return "MethodCall";
    case RecordType::MethodReturn:
      return "MethodReturn";
  }
  return "unknown";
}

// One pass over the bytes. Throws Failure on the first fault; read() turns it
// into the result's reason.
class Parser {
 public:
  // Keeps a view and not a copy: the bytes must outlive the parser. One parser serves one run(),
  // which moves the result out.
  explicit Parser(std::span<const std::uint8_t> in) : in_(in) {}

  NrbfReader::Stream run() {
    if (in_.empty()) fail("empty stream");
    const std::uint8_t first = u8();
    // Read as a plain byte and not through recordType(), so that data of another format gets a
    // message about the header instead of one about an unknown record.
    if (first != static_cast<std::uint8_t>(RecordType::SerializedStreamHeader))
      fail("no stream header (first byte " + std::to_string(first) + ")");
    stream_.rootId = i32();
    i32();  // header id: no meaning for a plain object graph
    const std::int32_t major = i32();
    const std::int32_t minor = i32();
    if (major != 1 || minor != 0)
      fail("unsupported version " + std::to_string(major) + "." + std::to_string(minor));

    // Sees top-level records only; those nested in a class or an array are consumed inside
    // objectRecord(). Nulls, references and typed primitives make sense only in a member or
    // element position, so they are refused here.
    for (;;) {
      const std::size_t at = pos_;
      const RecordType t = recordType();
      if (t == RecordType::MessageEnd) break;
      if (t == RecordType::BinaryLibrary) {
        library();
        continue;
      }
      if (!isObjectRecord(t)) failAt(at, std::string(recordName(t)) + " record outside an object");
      objectRecord(t);
    }
    if (pos_ != in_.size()) fail(std::to_string(in_.size() - pos_) + " bytes after the end record");
    if (!stream_.root()) fail("root object " + std::to_string(stream_.rootId) + " is missing");
    // Done last because a reference may come before the object it names. Ids seen in array
    // elements are checked too, even though the elements themselves are not kept.
    for (std::int32_t id : references_)
      if (!stream_.find(id)) fail("reference to missing object " + std::to_string(id));
    // stream_ is a member, so without the explicit move the whole object table would be copied.
    return std::move(stream_);
  }

 private:
  using Value = NrbfReader::Value;
  using Object = NrbfReader::Object;

  // Reports the current cursor. Where bytes have already been consumed, callers save the start of
  // the item and use failAt(), so that the message points at the item and not past it.
  [[noreturn]] void fail(const std::string& what) const { failAt(pos_, what); }
  [[noreturn]] void failAt(std::size_t at, const std::string& what) const {
    throw Failure{what + " at byte " + std::to_string(at)};
  }

  // Cannot wrap around: pos_ advances only after a length check, so it stays at or below
  // in_.size(). New readers must keep to that by calling need() first.
  std::size_t remaining() const { return in_.size() - pos_; }
  void need(std::size_t n) const {
    if (remaining() < n) fail("truncated (" + std::to_string(n) + " bytes wanted)");
  }
  void skip(std::size_t n) {
    need(n);
    pos_ += n;
  }
  std::uint8_t u8() {
    need(1);
    return in_[pos_++];
  }
  // Assembles a little-endian value byte by byte, whatever the host's byte order: 2c 01 gives 0x2c
  // | 0x01 << 8 = 300. The cast to 64 bits comes before the shift because shifts reach 56 bits for
  // an 8-byte value.
  std::uint64_t uint(int bytes) {
    need(static_cast<std::size_t>(bytes));
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint64_t>(in_[pos_ + i]) << (8 * i);
    pos_ += static_cast<std::size_t>(bytes);
    return v;
  }
  std::int32_t i32() { return static_cast<std::int32_t>(static_cast<std::uint32_t>(uint(4))); }

  // A count that must be >= 0 and at most what the rest of the stream can
  // hold when each item takes at least minBytes.
  std::int32_t count(const char* what, std::size_t minBytes) {
    const std::size_t at = pos_;
    const std::int32_t n = i32();
    if (n < 0) failAt(at, std::string("negative ") + what + " " + std::to_string(n));
    // Dividing the remaining bytes avoids the overflow that multiplying n could cause. With 50
    // bytes left and minBytes 1, a count of 51 is refused before anything is allocated for it. A
    // minBytes of 0 turns this limit off and leaves just the sign check.
    if (minBytes > 0 && static_cast<std::size_t>(n) > remaining() / minBytes)
      failAt(at, std::string(what) + " " + std::to_string(n) + " exceeds the stream");
    return n;
  }

  // The length comes in groups of 7 bits, lowest first, with the top bit set while more follow: ac
  // 02 gives 0x2c | 0x02 << 7 = 44 + 256 = 300. An empty string is the single byte 0.
  std::string lengthPrefixedString() {
    const std::size_t at = pos_;
    std::uint32_t length = 0;
    for (int i = 0;; ++i) {
      if (i == 5) failAt(at, "string length longer than 5 bytes");
      const std::uint8_t b = u8();
      if (i == 4 && (b & 0x80)) failAt(at, "string length longer than 5 bytes");
      // The fifth byte lands at bit 28, so three more bits fill up a positive 32-bit length; a
      // larger value would need bit 31 or beyond.
      if (i == 4 && b > 0x07) failAt(at, "string length over 2^31 - 1");
      length |= static_cast<std::uint32_t>(b & 0x7f) << (7 * i);
      if (!(b & 0x80)) break;
    }
    if (length > remaining())
      failAt(at, "string length " + std::to_string(length) + " exceeds the stream");
    if (!validUtf8(in_.data() + pos_, length)) failAt(at, "string is not valid UTF-8");
    std::string s(reinterpret_cast<const char*>(in_.data() + pos_), length);
    pos_ += length;
    return s;
  }

  // Consumes the type byte. Codes without a record type are refused before the cast, so the
  // switches on RecordType need not deal with them.
  RecordType recordType() {
    const std::size_t at = pos_;
    const std::uint8_t b = u8();
    if (b > 22 || (b >= 18 && b <= 20)) failAt(at, "unknown record type " + std::to_string(b));
    return static_cast<RecordType>(b);
  }

  // String is accepted just for the elements of a primitive array; for members and typed
  // primitives it is an error.
  PrimitiveType primitiveType(bool allowString) {
    const std::size_t at = pos_;
    const std::uint8_t b = u8();
    const bool known = (b >= 1 && b <= 16 && b != 4) || (allowString && b == 18);
    if (!known) failAt(at, "bad primitive type " + std::to_string(b));
    return static_cast<PrimitiveType>(b);
  }

  // Bytes per element for types of fixed width. 0 tells arrayRecord() that it cannot skip the
  // elements in one step and has to parse them one by one.
  static std::size_t primitiveSize(PrimitiveType t) {
    switch (t) {
      case PrimitiveType::Boolean:
      case PrimitiveType::Byte:
      case PrimitiveType::SByte:
        return 1;
      case PrimitiveType::Int16:
      case PrimitiveType::UInt16:
        return 2;
      case PrimitiveType::Int32:
      case PrimitiveType::UInt32:
      case PrimitiveType::Single:
        return 4;
      case PrimitiveType::Int64:
      case PrimitiveType::UInt64:
      case PrimitiveType::Double:
      case PrimitiveType::TimeSpan:
      case PrimitiveType::DateTime:
        return 8;
      default:
        return 0;  // variable: Char, Decimal, String
    }
  }

  // Reads the bare value; its type code has been read already, either just before it or earlier in
  // the class record. The result lands in integer, real or text depending on the type.
  NrbfReader::Primitive primitive(PrimitiveType t) {
    NrbfReader::Primitive p;
    p.type = t;
    const std::size_t at = pos_;
    switch (t) {
      case PrimitiveType::Boolean:
        p.integer = u8() != 0;
        break;
      case PrimitiveType::Byte:
        p.integer = static_cast<std::uint8_t>(uint(1));
        break;
      case PrimitiveType::SByte:
        // The narrow signed cast restores the sign: byte 0xff becomes -1 here, but 255 in the Byte
        // case.
        p.integer = static_cast<std::int8_t>(uint(1));
        break;
      case PrimitiveType::Int16:
        p.integer = static_cast<std::int16_t>(uint(2));
        break;
      case PrimitiveType::UInt16:
        p.integer = static_cast<std::uint16_t>(uint(2));
        break;
      case PrimitiveType::Int32:
        p.integer = i32();
        break;
      case PrimitiveType::UInt32:
        p.integer = static_cast<std::uint32_t>(uint(4));
        break;
      case PrimitiveType::Int64:
      case PrimitiveType::UInt64:
      case PrimitiveType::TimeSpan:
      case PrimitiveType::DateTime:
        // All four keep their raw 64 bits. A UInt64 above 2^63 - 1 therefore shows up as a
        // negative integer, and a reader of the value must cast it back by looking at type.
        p.integer = static_cast<std::int64_t>(uint(8));
        break;
      case PrimitiveType::Single: {
        const auto bits = static_cast<std::uint32_t>(uint(4));
        float f;
        static_assert(sizeof f == sizeof bits);
        // Copies the bit pattern, since a cast would convert the number instead. As uint() has
        // already put the bytes in order, this does not depend on the host's byte order.
        __builtin_memcpy(&f, &bits, sizeof f);
        p.real = f;
        break;
      }
      case PrimitiveType::Double: {
        const std::uint64_t bits = uint(8);
        double d;
        __builtin_memcpy(&d, &bits, sizeof d);
        p.real = d;
        break;
      }
      case PrimitiveType::Char:
        p.integer = utf8Char();
        break;
      case PrimitiveType::Decimal:
      // Decimal is stored in the stream as text and is handed on that way, without a check that it
      // is a number.
      case PrimitiveType::String:
        p.text = lengthPrefixedString();
        break;
      case PrimitiveType::Null:
        failAt(at, "a Null primitive holds no value");
    }
    return p;
  }

  // One UTF-8 encoded character; its length comes from the lead byte.
  std::int64_t utf8Char() {
    const std::size_t at = pos_;
    const std::uint8_t lead = u8();
    int extra = 0;
    std::int64_t cp = 0;
    if (lead < 0x80) return lead;
    // The masks only find the length and the payload bits of the lead byte; they also let through
    // leads such as 0xc0 or 0xf5, which validUtf8() below turns down.
    if ((lead & 0xe0) == 0xc0)
      extra = 1, cp = lead & 0x1f;
    else if ((lead & 0xf0) == 0xe0)
      extra = 2, cp = lead & 0x0f;
    else if ((lead & 0xf8) == 0xf0)
      extra = 3, cp = lead & 0x07;
    else
      failAt(at, "bad UTF-8 character");
    // Must come before validUtf8(), which is given extra + 1 bytes from the lead byte and would
    // otherwise read past the input.
    need(static_cast<std::size_t>(extra));
    if (!validUtf8(in_.data() + at, static_cast<std::size_t>(extra) + 1))
      failAt(at, "bad UTF-8 character");
    // Each continuation byte adds 6 bits: for e2 82 ac, cp starts at 0x2, becomes 0x82, then
    // 0x20ac.
    for (int i = 0; i < extra; ++i) cp = (cp << 6) | (u8() & 0x3f);
    return cp;
  }

  // Also true for BinaryArray and the two method records, which objectRecord() refuses: they then
  // fail as not supported and not as misplaced.
  static bool isObjectRecord(RecordType t) {
    switch (t) {
      case RecordType::ClassWithId:
      case RecordType::SystemClassWithMembers:
      case RecordType::ClassWithMembers:
      case RecordType::SystemClassWithMembersAndTypes:
      case RecordType::ClassWithMembersAndTypes:
      case RecordType::BinaryObjectString:
      case RecordType::BinaryArray:
      case RecordType::ArraySinglePrimitive:
      case RecordType::ArraySingleObject:
      case RecordType::ArraySingleString:
      case RecordType::MethodCall:
      case RecordType::MethodReturn:
        return true;
      default:
        return false;
    }
  }

  // Reads the body of a library record. The ids are kept so that checkLibrary() can insist that a
  // class names a library declared before it.
  void library() {
    const std::size_t at = pos_;
    const std::int32_t id = i32();
    lengthPrefixedString();  // the name means nothing to us
    if (!libraries_.insert(id).second) failAt(at, "library " + std::to_string(id) + " twice");
  }

  void checkLibrary(std::size_t at, std::int32_t id) const {
    if (!libraries_.count(id)) failAt(at, "unknown library " + std::to_string(id));
  }

  // The one place that creates objects, so the rules on ids hold for strings, classes and arrays
  // alike: not 0, and not used before in the stream. offset is where the object's record starts,
  // at its type byte.
  Object& add(std::size_t at, std::int32_t id, Object::Kind kind) {
    if (id == 0) failAt(at, "object id 0");
    auto [it, fresh] = stream_.objects.try_emplace(id);
    if (!fresh) failAt(at, "object " + std::to_string(id) + " twice");
    it->second.kind = kind;
    it->second.offset = at;
    return it->second;
  }

  // A record that defines an object (string, class, array); its id.
  std::int32_t objectRecord(RecordType t) {
    // recordType() has just consumed the type byte, so the record starts one byte back. Call this
    // directly after it, with nothing read in between.
    const std::size_t at = pos_ - 1;
    switch (t) {
      case RecordType::BinaryObjectString: {
        const std::int32_t id = i32();
        std::string text = lengthPrefixedString();
        add(at, id, Object::Kind::String).text = std::move(text);
        return id;
      }
      case RecordType::ClassWithId:
      case RecordType::SystemClassWithMembers:
      case RecordType::ClassWithMembers:
      case RecordType::SystemClassWithMembersAndTypes:
      case RecordType::ClassWithMembersAndTypes:
        return classRecord(t, at);
      case RecordType::ArraySinglePrimitive:
      case RecordType::ArraySingleObject:
      case RecordType::ArraySingleString:
        return arrayRecord(t, at);
      default:
        failAt(at, std::string(recordName(t)) + " records are not supported");
    }
  }

  // Obtains the layout, either by looking up an earlier record or by reading it here, then
  // registers the object and reads its values, which follow the layout in both cases.
  std::int32_t classRecord(RecordType t, std::size_t at) {
    std::int32_t id = 0;
    std::shared_ptr<const ClassMeta> meta;
    if (t == RecordType::ClassWithId) {
      id = i32();
      const std::size_t metaAt = pos_;
      const std::int32_t metadataId = i32();
      // Keys are the ids of records that spelled out a layout. The id of another ClassWithId
      // object is not among them, so such records cannot be chained.
      auto it = metadata_.find(metadataId);
      if (it == metadata_.end())
        failAt(metaAt, "ClassWithId refers to unknown class " + std::to_string(metadataId));
      meta = it->second;
    } else {
      auto m = std::make_shared<ClassMeta>();
      id = i32();
      m->name = lengthPrefixedString();
      // A member name takes at least its one length byte, hence the minimum of 1; it keeps the
      // reserve below within the size of the input.
      const std::int32_t n = count("member count", 1);
      auto names = std::make_shared<std::vector<std::string>>();
      names->reserve(static_cast<std::size_t>(n));
      for (std::int32_t i = 0; i < n; ++i) names->push_back(lengthPrefixedString());
      m->names = std::move(names);
      m->typed = t == RecordType::SystemClassWithMembersAndTypes ||
                 t == RecordType::ClassWithMembersAndTypes;
      if (m->typed) memberTypes(*m, static_cast<std::size_t>(n));
      if (t == RecordType::ClassWithMembers || t == RecordType::ClassWithMembersAndTypes) {
        // Saved in its own statement: i32() moves pos_, and the order in which call arguments are
        // evaluated is not fixed.
        const std::size_t libAt = pos_;
        checkLibrary(libAt, i32());
      }
      meta = m;
      // The layout is stored before the values are read, because a member may itself be an object
      // of the same class, as in a linked list, and refer back to this id with ClassWithId.
      if (metadata_.count(id)) failAt(at, "object " + std::to_string(id) + " twice");
      metadata_.emplace(id, meta);
    }

    // Registered before its members are read, so a nested object that reuses this id is caught as
    // a duplicate.
    Object& obj = add(at, id, Object::Kind::Class);
    obj.cls.name = meta->name;
    obj.cls.memberNames = meta->names;
    obj.cls.memberTypes = meta->types;
    // Values are read into a local first: reading them may add objects,
    // which may move obj.
    std::vector<Value> values = memberValues(*meta);
    stream_.objects[id].cls.values = std::move(values);
    return id;
  }

  // The stream holds all n type codes first and then the details for those members that have any,
  // in the same order, hence two loops. Merging them would misread the stream.
  void memberTypes(ClassMeta& m, std::size_t n) {
    // One byte per type code; checked ahead so that the vectors are not sized for members the
    // stream cannot hold.
    need(n);
    m.types = std::make_shared<std::vector<BinaryType>>(n);
    m.primitives.resize(n, PrimitiveType::Int32);
    for (std::size_t i = 0; i < n; ++i) {
      const std::uint8_t b = u8();
      if (b > 7) failAt(pos_ - 1, "bad member type " + std::to_string(b));
      (*m.types)[i] = static_cast<BinaryType>(b);
    }
    for (std::size_t i = 0; i < n; ++i) {
      switch ((*m.types)[i]) {
        case BinaryType::Primitive:
        case BinaryType::PrimitiveArray:
          m.primitives[i] = primitiveType(false);
          break;
        case BinaryType::SystemClass:
          // The type name is read just to move past it; the member's actual object brings its own
          // class record.
          lengthPrefixedString();
          break;
        case BinaryType::Class:
          lengthPrefixedString();
          i32();  // its library: may be declared later, with the object
          break;
        default:
          break;
      }
    }
  }

  // One record can fill several positions, so the caller has to look at nulls before it uses
  // value.
  struct MemberRecord {
    Value value;
    std::int32_t nulls = 0;  // > 0 for a run of nulls: this value and nulls - 1 more
  };

  // One record in a member or element position. Library records may precede it.
  MemberRecord memberRecord() {
    for (;;) {
      const std::size_t at = pos_;
      const RecordType t = recordType();
      MemberRecord r;
      switch (t) {
        case RecordType::BinaryLibrary:
          library();
          continue;
        case RecordType::ObjectNull:
          r.nulls = 1;
          return r;
        case RecordType::ObjectNullMultiple256: {
          r.nulls = u8();
          if (r.nulls == 0) failAt(at, "empty run of nulls");
          return r;
        }
        case RecordType::ObjectNullMultiple: {
          r.nulls = i32();
          if (r.nulls <= 0) failAt(at, "bad run of nulls " + std::to_string(r.nulls));
          return r;
        }
        case RecordType::MemberReference: {
          r.value.kind = Value::Kind::Object;
          r.value.id = i32();
          // Only noted here; run() checks that the object exists once all of them have been read.
          references_.push_back(r.value.id);
          return r;
        }
        case RecordType::MemberPrimitiveTyped: {
          r.value.kind = Value::Kind::Primitive;
          r.value.primitive = primitive(primitiveType(false));
          return r;
        }
        default:
          if (!isObjectRecord(t))
            failAt(at, std::string(recordName(t)) + " record inside an object");
          r.value.kind = Value::Kind::Object;
          // The nested object goes into the stream's table and the member keeps just its id, the
          // same form as a reference. This call is also where the recursion happens that depth_
          // limits.
          r.value.id = objectRecord(t);
          return r;
      }
    }
  }

  std::vector<Value> memberValues(const ClassMeta& meta) {
    // Bounds the recursion, so that deeply nested input ends in a Failure and not in a stack
    // overflow. The count is not restored on a throw, which ends the parse anyway.
    if (++depth_ > NrbfReader::kMaxDepth) fail("objects nested too deep");
    const std::size_t n = meta.names->size();
    // Runs of nulls let few bytes stand for many values; cap the total.
    if (n > valueBudget_) fail("too many member values");
    valueBudget_ -= n;
    std::vector<Value> values(n);
    std::int32_t nulls = 0;
    for (std::size_t i = 0; i < n; ++i) {
      // Such a value stands in the stream without a record byte in front. In a class without
      // types, every member is a full record, primitives included.
      const bool isPrimitive = meta.typed && (*meta.types)[i] == BinaryType::Primitive;
      if (nulls > 0) {
        if (isPrimitive) fail("run of nulls over primitive member " + (*meta.names)[i]);
        --nulls;
        continue;
      }
      if (isPrimitive) {
        values[i].kind = Value::Kind::Primitive;
        values[i].primitive = primitive(meta.primitives[i]);
        continue;
      }
      MemberRecord r = memberRecord();
      if (r.nulls > 0) {
        // With 5 members and a run of 3 at i = 1, 4 places are left, so it fits: nulls becomes 2,
        // members 2 and 3 are passed over, and member 4 reads the next record.
        if (static_cast<std::size_t>(r.nulls) > n - i) fail("run of nulls past the last member");
        nulls = r.nulls - 1;
        continue;
      }
      values[i] = std::move(r.value);
    }
    --depth_;
    return values;
  }

  // Keeps an array's length but not its elements. They still have to be walked to find where the
  // array ends, and objects defined inside them are added to the stream as usual.
  std::int32_t arrayRecord(RecordType t, std::size_t at) {
    const std::int32_t id = i32();
    if (t == RecordType::ArraySinglePrimitive) {
      const std::int32_t length = count("array length", 0);
      const PrimitiveType type = primitiveType(true);
      if (const std::size_t size = primitiveSize(type)) {
        // With 11 bytes left, 3 Int32 elements fail, since 11 / 4 = 2. Dividing keeps the product
        // in the next line from overflowing.
        if (static_cast<std::size_t>(length) > remaining() / size) fail("array exceeds the stream");
        skip(static_cast<std::size_t>(length) * size);
      } else {
        // Elements of variable size take at least one byte each, so a longer array cannot fit.
        if (static_cast<std::size_t>(length) > remaining()) fail("array exceeds the stream");
        for (std::int32_t i = 0; i < length; ++i) primitive(type);
      }
      add(at, id, Object::Kind::Array).length = length;
      return id;
    }
    // Elements may be runs of nulls, so the length is not bounded by the
    // bytes; the loop below is bounded by the records instead.
    const std::int32_t length = count("array length", 0);
    add(at, id, Object::Kind::Array).length = length;
    if (++depth_ > NrbfReader::kMaxDepth) fail("objects nested too deep");
    // i is 64 bits wide, so neither the subtraction nor the advance can overflow. With length 10
    // and i = 7, a run of 3 ends the array and a run of 4 fails.
    for (std::int64_t i = 0; i < length;) {
      MemberRecord r = memberRecord();
      if (r.nulls > length - i) fail("run of nulls past the end of the array");
      i += r.nulls > 0 ? r.nulls : 1;
    }
    --depth_;
    return id;
  }

  // Must stay declared before valueBudget_, whose initializer reads its size; members are
  // initialized in order of declaration.
  std::span<const std::uint8_t> in_;
  std::size_t pos_ = 0;
  NrbfReader::Stream stream_;
  std::unordered_map<std::int32_t, std::shared_ptr<const ClassMeta>> metadata_;
  std::unordered_set<std::int32_t> libraries_;
  std::vector<std::int32_t> references_;
  // Shared by classes and arrays, so a chain that alternates between them counts in full.
  int depth_ = 0;
  // Member values the whole stream may hold: generous for any real stream
  // (which spends at least a byte on nearly every value), small enough that
  // runs of nulls cannot blow up memory.
  std::size_t valueBudget_ = in_.size() * 4 + 1024;
};

}  // namespace

// Returns null for an unknown id. The pointer leads into the stream's own table and must not be
// used after the stream is gone.
const NrbfReader::Object* NrbfReader::Stream::find(std::int32_t id) const {
  auto it = objects.find(id);
  return it == objects.end() ? nullptr : &it->second;
}

NrbfReader::Result NrbfReader::read(std::span<const std::uint8_t> bytes) {
  Result r;
  try {
    // The result is assigned only when run() returns, so a failed parse hands out no half-filled
    // stream. Exceptions other than Failure, such as running out of memory, pass on to the caller.
    r.stream = Parser(bytes).run();
    r.ok = true;
  } catch (const Failure& f) {
    r.error = f.reason;
  }
  return r;
}

}  // namespace game
