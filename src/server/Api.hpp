#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "daily/DailyChallenge.hpp"
#include "server/ApiLimits.hpp"
#include "server/ApiRoute.hpp"
#include "server/BoardIndexes.hpp"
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
  static constexpr std::uint64_t kReplayLimit =
      game::DailyChallenge::kMaxReplayBytes;              // bytes of a submitted replay
  static constexpr std::uint64_t kBodyLimit = 16 * 1024;  // bytes of any other body
  static constexpr int kBoardLimit = 100;                 // entries a read may ask for

  // queued is called after a run was stored (to wake a worker). storage
  // must outlive this.
  Api(Storage& storage, BoardIndexes& indexes, ApiLimits limits, std::uint32_t rules,
      std::function<void()> queued);

  // Whether the target is the API's.
  static bool owns(std::string_view target);
  // The route a request takes: its method on its path's shape. nullptr when
  // none; then `allow` lists the methods the path takes ("" for an unknown
  // path: 404, else 405).
  static const ApiRoute* route(const Request& request, ApiRoute::Params& params,
                               std::string& allow);
  // The body limit for a request with these headers: its route's, or the
  // smallest for a request that has none (it is refused unread anyway).
  static std::uint64_t bodyLimit(const Request& request);

  // Whether a request may be read at all, from its headers: its token (for
  // routes that need one) and its allowances, which it draws on here, once.
  // The answer that refuses it, or nothing.
  std::optional<Response> admit(const Request& header, const Peer& peer);
  // Answers an admitted request.
  Response handle(const Request& request, const Peer& peer);

 private:
  // What a handler gets: the request, its "*" segments and query, and the
  // player its token names (routes that need one).
  struct Call {
    const Request& request;
    const Peer& peer;
    const ApiRoute::Params& params;
    std::string_view query;
    std::int64_t player;
  };
  using Handler = Response (Api::*)(const Call&);
  struct Entry {
    ApiRoute route;
    Handler handler;
  };
  static const std::array<Entry, 7> kRoutes;
  static const Entry* match(const Request& request, ApiRoute::Params& params, std::string& allow);

  Response createPlayer(const Call& call);
  Response setName(const Call& call);
  Response daily(const Call& call);
  Response submit(const Call& call);
  Response run(const Call& call);
  Response replay(const Call& call);
  Response board(const Call& call);
  // The refusal when a run of `bytes` would pass the player's or the
  // address's budget on the board (ApiLimits); untilClose: seconds left.
  std::optional<Response> overBudget(const std::string& board, std::int64_t player,
                                     const std::string& address, std::size_t bytes,
                                     std::int64_t untilClose);
  // The player the bearer token names; nothing when it is missing or unknown.
  std::optional<std::int64_t> authenticate(const Request& request);

  Storage& storage_;
  BoardIndexes& indexes_;
  ApiLimits limits_;
  std::uint32_t rules_;
  std::function<void()> queued_;
  RateLimiter newPlayers_;
  RateLimiter newPlayersDaily_;
  RateLimiter runs_;
};

}  // namespace server
