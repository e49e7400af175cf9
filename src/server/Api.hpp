#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "server/ApiLimits.hpp"
#include "server/HttpTypes.hpp"
#include "server/RateLimiter.hpp"
#include "server/Storage.hpp"

namespace server {

// The JSON API under /api/v1/. Errors are {"error": "..."} with the status
// that fits. Players authenticate with "Authorization: Bearer TOKEN"; the
// token is compared by its SHA-256 only. Thread-safe (storage and limiters
// are).
class Api {
 public:
  static constexpr std::uint64_t kReplayLimit = 4 * 1024 * 1024;  // bytes of a submitted replay
  static constexpr std::uint64_t kBodyLimit = 16 * 1024;          // bytes of any other body
  static constexpr int kBoardLimit = 100;                          // entries a read may ask for

  // queued is called after a run was stored (to wake a worker). storage
  // must outlive this.
  Api(Storage& storage, ApiLimits limits, std::uint32_t rules, std::function<void()> queued);

  // Whether the target is the API's.
  static bool owns(std::string_view target);
  // The body limit for a request with these headers.
  static std::uint64_t bodyLimit(const Request& request);

  Response handle(const Request& request, const Peer& peer);

 private:
  Response createPlayer(const Request& request, const Peer& peer);
  Response setName(const Request& request, std::string_view id);
  Response daily(const Request& request);
  Response submit(const Request& request, std::string_view board);
  Response run(const Request& request, std::string_view id);
  Response replay(const Request& request, std::string_view id);
  Response board(const Request& request, std::string_view board, std::string_view query);
  // The player the bearer token names; nothing when it is missing or unknown.
  std::optional<std::int64_t> authenticate(const Request& request);

  Storage& storage_;
  ApiLimits limits_;
  std::uint32_t rules_;
  std::function<void()> queued_;
  RateLimiter newPlayers_;
  RateLimiter runs_;
};

}  // namespace server
