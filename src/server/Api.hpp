#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "daily/DailyChallenge.hpp"
#include "server/ApiLimits.hpp"
#include "server/ApiRoute.hpp"
#include "server/BoardIndexes.hpp"
#include "server/HttpServer.hpp"
#include "server/HttpTypes.hpp"
#include "server/ProfileStore.hpp"
#include "server/RateLimiter.hpp"
#include "server/RunWaiters.hpp"
#include "server/ServerLog.hpp"
#include "server/Storage.hpp"
#include "server/StoragePools.hpp"

namespace server {

// The JSON API under /api/v1/. Errors are {"error": "..."} with the status
// that fits. Players authenticate with "Authorization: Bearer TOKEN"; the
// token is compared by its SHA-256 only. Thread-safe (storage and limiters
// are).
class Api {
 public:
  static constexpr std::uint64_t kReplayLimit =
      game::DailyChallenge::kMaxReplayBytes;                     // bytes of a submitted replay
  static constexpr std::uint64_t kBodyLimit = 16 * 1024;         // bytes of any other body
  static constexpr std::uint64_t kProfileBodyLimit = 64 * 1024;  // bytes of a batch of operations
  static constexpr int kBoardLimit = 100;                        // entries a read may ask for
  static constexpr int kMaxWait = 20;  // seconds a runs/{id}?wait= may wait

  // What the API works with; each must outlive it.
  struct Services {
    Storage& storage;
    BoardIndexes& indexes;
    StoragePools& pools;
    RunWaiters& waiters;
    ServerLog& log;
  };
  // queued is called after a run was stored (to wake a worker).
  Api(Services services, ApiLimits limits, std::uint32_t rules, std::function<void()> queued);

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
  // Whether admitting a request looks up its bearer token (in the database).
  static bool needsToken(const Request& request);

  // Whether a request may be read at all, from its headers: its token (for
  // routes that need one) and its allowances, which it draws on here, once.
  // The answer that refuses it, or nothing.
  std::optional<Response> admit(const Request& header, const Peer& peer);
  // Answers an admitted request through respond: a 404 or 405 at once, the
  // rest from a storage pool's thread (its route says which), or later for
  // a run's wait.
  void handle(std::shared_ptr<const Request> request, const Peer& peer,
              HttpServer::Respond respond);

 private:
  // What a handler gets: the request, its "*" segments and query, and the
  // player its token names (routes that need one).
  // A handler that answers later moves respond away and answers nothing.
  struct Call {
    const std::shared_ptr<const Request>& shared;
    const Request& request;
    const Peer& peer;
    const ApiRoute::Params& params;
    std::string_view query;
    std::int64_t player;
    const TokenOwner& owner;  // whose the token is (routes that need one)
    const std::string& tokenHash;
    HttpServer::Respond& respond;
  };
  using Handler = std::optional<Response> (Api::*)(Call&);
  struct Entry {
    ApiRoute route;
    Handler handler;
  };
  static const std::array<Entry, 15> kRoutes;
  static const Entry* match(const Request& request, ApiRoute::Params& params, std::string& allow);

  std::optional<Response> createPlayer(Call& call);
  std::optional<Response> setName(Call& call);
  std::optional<Response> daily(Call& call);
  std::optional<Response> submit(Call& call);
  std::optional<Response> run(Call& call);
  std::optional<Response> replay(Call& call);
  std::optional<Response> board(Call& call);
  // A board read's board, limit and around from its path and query; the
  // refusal when they are not good.
  struct BoardQuery {
    std::string board;
    int limit = kBoardLimit;
    std::optional<std::int64_t> around;
  };
  static std::optional<Response> boardQuery(const ApiRoute::Params& params, std::string_view query,
                                            BoardQuery& out);
  static Response boardAnswer(const Request& request, const BoardIndexes::Answer& answer);
  // The board read's answer when it needs nothing but memory (see
  // BoardIndexes::answerFromMemory), else nothing.
  std::optional<Response> boardFromMemory(const Request& request, const ApiRoute::Params& params);
  // The synced profile.
  std::optional<Response> makeLink(Call& call);
  std::optional<Response> redeemLink(Call& call);
  std::optional<Response> recover(Call& call);
  std::optional<Response> listDevices(Call& call);
  std::optional<Response> removeDevice(Call& call);
  std::optional<Response> readProfile(Call& call);
  std::optional<Response> appendProfile(Call& call);
  std::optional<Response> deletePlayer(Call& call);
  // The refusal when the path's player is not the token's, or the token's
  // device is not `device` (binding the player's first token to it).
  std::optional<Response> notTheirs(Call& call, const std::string* device);
  // The refusal when a run of `bytes` would pass the player's or the
  // address's budget on the board (ApiLimits); untilClose: seconds left.
  std::optional<Response> overBudget(const std::string& board, std::int64_t player,
                                     const std::string& address, std::size_t bytes,
                                     std::int64_t untilClose);
  // A run's status now: its JSON and entity tag, and whether it is queued.
  struct RunNow {
    std::string body, tag;
    bool queued = false;
  };
  std::optional<RunNow> runNow(std::int64_t id);
  // The answer for a run as it is: 304 when the request has its tag.
  static Response runAnswer(const Request& request, RunNow now);
  // Whether a waiting request still sees the run unchanged: the tag it has
  // (If-None-Match), or else the run is still queued.
  static bool unchanged(const Request& request, const RunNow& now);
  void await(std::shared_ptr<const Request> request, std::int64_t run,
             std::chrono::steady_clock::time_point deadline, std::uint64_t seen,
             std::shared_ptr<HttpServer::Respond> respond, RunNow now);
  void recheck(std::shared_ptr<const Request> request, std::int64_t run,
               std::chrono::steady_clock::time_point deadline,
               std::shared_ptr<HttpServer::Respond> respond, bool changed);

  // Whose the bearer token is; nothing when it is missing or unknown.
  // tokenHash, when given, gets its SHA-256.
  std::optional<TokenOwner> authenticate(const Request& request, std::string* tokenHash = nullptr);

  Storage& storage_;
  BoardIndexes& indexes_;
  StoragePools& pools_;
  RunWaiters& waiters_;
  ServerLog& log_;
  ApiLimits limits_;
  std::uint32_t rules_;
  std::function<void()> queued_;
  RateLimiter newPlayers_;
  RateLimiter runs_;
  RateLimiter codesPerPlayer_;
  RateLimiter codesPerAddress_;
  RateLimiter redeems_;
  ProfileStore profiles_;
};

}  // namespace server
