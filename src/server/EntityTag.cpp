/*
 * Derives a quoted tag from a body with of(), looks for that tag in a request with matches(), and
 * builds the bodiless 304 for a hit with notModified(). Nothing is stored between calls: the tag
 * depends on the body's bytes alone.
 */
#include "server/EntityTag.hpp"

#include <cstdint>

namespace server {

std::string EntityTag::of(std::string_view body) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (const char c : body) {
    // Without the cast, a byte above 0x7f would be sign-extended where char is signed and change
    // the hash's upper bits.
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001b3ull;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string tag(18, '"');
  // Fills from the right: i = 0 puts the lowest four bits at index 16, i = 15 the highest at index
  // 1. Indexes 0 and 17 keep their quotes.
  for (int i = 0; i < 16; ++i) tag[static_cast<std::size_t>(16 - i)] = kHex[(h >> (4 * i)) & 0xf];
  return tag;
}

bool EntityTag::matches(const Request& request, std::string_view tag) {
  const auto header = request.find(http::field::if_none_match);
  if (header == request.end()) return false;
  std::string_view list(header->value().data(), header->value().size());
  // A list of tags, each perhaps weak (W/"..."): a weak match is enough for
  // a GET.
  while (!list.empty()) {
    const auto comma = list.find(',');
    std::string_view one = list.substr(0, comma);
    while (!one.empty() && (one.front() == ' ' || one.front() == '\t')) one.remove_prefix(1);
    while (!one.empty() && (one.back() == ' ' || one.back() == '\t')) one.remove_suffix(1);
    if (one.starts_with("W/")) one.remove_prefix(2);
    if (one == "*" || one == tag) return true;
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return false;
}

Response EntityTag::notModified(std::string_view tag) {
  Response response(http::status::not_modified, 11);
  response.set(http::field::etag, boost::beast::string_view(tag.data(), tag.size()));
  response.set(http::field::cache_control, "no-cache");
  return response;
}

}  // namespace server
