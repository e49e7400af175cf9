#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "profile/Nrbf.hpp"

namespace game {

// Appends MS-NRBF records to a byte buffer. It writes what it is told, in the
// order it is told; keeping object ids unique and values in member order is
// the caller's job. Integers are little-endian; strings are UTF-8 with a
// 7-bit variable-length byte count.
class NrbfWriter {
 public:
  // One member of a class record: its name, its kind and, for a Primitive
  // member, its primitive type (ignored otherwise).
  struct Member {
    std::string_view name;
    nrbf::BinaryType type;
    nrbf::PrimitiveType primitive = nrbf::PrimitiveType::Int32;
  };

  NrbfWriter() = default;
  // Writes into buffer's storage (its content is dropped, its capacity
  // kept), so a writer run every frame need not allocate; take() gives it back.
  explicit NrbfWriter(std::vector<std::uint8_t>&& buffer) : bytes_(std::move(buffer)) {
    bytes_.clear();
  }

  // SerializedStreamHeader, version 1.0.
  void header(std::int32_t rootId, std::int32_t headerId);
  void library(std::int32_t libraryId, std::string_view name);
  // ClassWithMembersAndTypes: class info, member types, their primitive
  // types, library id. The member values follow as separate calls.
  void classWithMembersAndTypes(std::int32_t objectId, std::string_view className,
                                std::span<const Member> members, std::int32_t libraryId);
  // A Primitive member's value, inline.
  void int32(std::int32_t value);
  void boolean(bool value);
  // BinaryObjectString.
  void objectString(std::int32_t objectId, std::string_view value);
  // MemberReference to an earlier (or later) object.
  void memberReference(std::int32_t idRef);
  void objectNull();
  void messageEnd();

  void lengthPrefixedString(std::string_view text);
  void byte(std::uint8_t value) { bytes_.push_back(value); }

  const std::vector<std::uint8_t>& bytes() const { return bytes_; }
  std::vector<std::uint8_t> take() { return std::move(bytes_); }

 private:
  void record(nrbf::RecordType type) { byte(static_cast<std::uint8_t>(type)); }
  std::vector<std::uint8_t> bytes_;
};

}  // namespace game
