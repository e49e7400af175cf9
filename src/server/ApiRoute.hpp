#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "server/HttpTypes.hpp"

namespace server {

// One entry of the API's route table: a method on a path shape under
// /api/v1/, where "*" stands for one non-empty segment ("runs/*/replay").
// The table is the one place that says what a request may send and what
// it costs: the body's limit (checked from the headers, before the body is
// read), whether a bearer token is needed, which allowance it draws on, and
// whether its work is a read or a write (each has its own threads, so reads
// never wait behind writes).
struct ApiRoute {
  enum class Limit {
    None,
    NewPlayer,  // the address's allowance of new players
    Run,        // the player's allowance of submitted runs
    LinkCode,   // the player's and the address's allowances of link codes made
    Redeem,     // the address's allowance of codes tried (link and recovery)
  };
  enum class Work { Read, Write };

  http::verb method;
  std::string_view shape;
  std::uint64_t bodyLimit;  // bytes
  bool bearer;              // needs "Authorization: Bearer TOKEN"
  Limit limit;
  Work work;

  // The "*" segments of path (no query) when it has this shape.
  static constexpr std::size_t kMaxParams = 2;
  using Params = std::array<std::string_view, kMaxParams>;
  bool matches(std::string_view path, Params& params) const;
};

}  // namespace server
