/*
 * Turns each call into bytes at the end of one growing buffer, so the order of calls is the layout
 * of the stream. Record methods put down their type byte first and then their fields, all through
 * byte, int32 and lengthPrefixedString. A header comes first, a class record is followed by one
 * value call for each member, and messageEnd closes the stream. Nothing already written is
 * patched, so a wrong order stays in the output.
 */
#include "profile/NrbfWriter.hpp"

#include <cassert>

namespace game {

using nrbf::BinaryType;
using nrbf::RecordType;

void NrbfWriter::header(std::int32_t rootId, std::int32_t headerId) {
  record(RecordType::SerializedStreamHeader);
  int32(rootId);
  int32(headerId);
  int32(1);  // major version
  int32(0);  // minor version
}

void NrbfWriter::library(std::int32_t libraryId, std::string_view name) {
  record(RecordType::BinaryLibrary);
  int32(libraryId);
  lengthPrefixedString(name);
}

// The members go out as columns, not rows: all names, then all type bytes, then a primitive code
// for Primitive members alone. A String or Object member adds nothing to the third column.
void NrbfWriter::classWithMembersAndTypes(std::int32_t objectId, std::string_view className,
                                          std::span<const Member> members, std::int32_t libraryId) {
  record(RecordType::ClassWithMembersAndTypes);
  int32(objectId);
  lengthPrefixedString(className);
  int32(static_cast<std::int32_t>(members.size()));
  for (const Member& m : members) lengthPrefixedString(m.name);
  for (const Member& m : members) byte(static_cast<std::uint8_t>(m.type));
  // Only the kinds we write; Class or SystemClass members would need a name.
  for (const Member& m : members) {
    assert((m.type == BinaryType::Primitive || m.type == BinaryType::String ||
            m.type == BinaryType::Object) &&
           "NrbfWriter writes no additional info for this member type");
    if (m.type == BinaryType::Primitive) byte(static_cast<std::uint8_t>(m.primitive));
  }
  int32(libraryId);
}

void NrbfWriter::int32(std::int32_t value) {
  // Shifting the unsigned copy works on the plain bit pattern: 300 goes out as 2C 01 00 00 and -1
  // as four FF bytes.
  const auto u = static_cast<std::uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) byte(static_cast<std::uint8_t>(u >> shift));
}

void NrbfWriter::boolean(bool value) { byte(value ? 1 : 0); }

void NrbfWriter::objectString(std::int32_t objectId, std::string_view value) {
  record(RecordType::BinaryObjectString);
  int32(objectId);
  lengthPrefixedString(value);
}

void NrbfWriter::memberReference(std::int32_t idRef) {
  record(RecordType::MemberReference);
  int32(idRef);
}

void NrbfWriter::objectNull() { record(RecordType::ObjectNull); }

void NrbfWriter::messageEnd() { record(RecordType::MessageEnd); }

void NrbfWriter::lengthPrefixedString(std::string_view text) {
  assert(text.size() <= 0x7fffffffu && "NRBF strings hold at most 2^31 - 1 bytes");
  auto n = static_cast<std::uint32_t>(text.size());
  // Seven bits a byte, low group first; the high bit says another follows.
  while (n >= 0x80) {
    // Length 300 gives AC (its low seven bits, 2C, plus the high bit) and then 02; an empty text
    // is a single 00.
    byte(static_cast<std::uint8_t>(n | 0x80));
    n >>= 7;
  }
  byte(static_cast<std::uint8_t>(n));
  bytes_.insert(bytes_.end(), text.begin(), text.end());
}

}  // namespace game
