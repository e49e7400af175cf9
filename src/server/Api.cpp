/*
 * Answers the HTTP calls under /api/v1/ for players, daily boards, runs, device links and synced
 * profiles. admit() judges a request by its header, checking the token and taking from the rate
 * limits; handle() then finds the route again, looks up the token's owner and runs the handler on
 * the pool the route names. A handler returns its response, or nothing once it has moved the
 * respond callback away to answer later, as a waiting read of a run does. The routing questions go
 * through match() over one table, so a route's body limit, token need and handler stay in step.
 * Trouble in storage arrives as an exception, which the code around the handlers turns into a
 * reply.
 */
#include "server/Api.hpp"

#include <algorithm>
#include <charconv>
#include <ctime>
#include <vector>

#include "daily/DailyChallenge.hpp"
#include "daily/PlayerName.hpp"
#include "daily/RunStatus.hpp"
#include "replay/ReplayHeader.hpp"
#include "server/Crypto.hpp"
#include "server/EntityTag.hpp"
#include "server/Reply.hpp"
#include "sync/ProfileOpCodec.hpp"

namespace server {

namespace {

// match() needs the whole prefix, while owns() compares it without the last slash, so a bare
// "/api/v1" still belongs to the API and gets its 404 here.
constexpr std::string_view kPrefix = "/api/v1/";
constexpr std::size_t kTokenBytes = 16;  // 128 bits
// Sixteen digits, so a claim at the limit still fits in the 18 that number() reads.
constexpr std::int64_t kMaxClaim = 1'000'000'000'000'000;

std::int64_t unixNow() { return static_cast<std::int64_t>(std::time(nullptr)); }

// A positive decimal number with nothing around it.
std::optional<std::int64_t> number(std::string_view text, std::int64_t max) {
  // Eighteen digits at most: 999,999,999,999,999,999 is below INT64_MAX, so the parse can't
  // overflow. A caller that passes INT64_MAX as max therefore means "whatever 18 digits can hold".
  if (text.empty() || text.size() > 18) return std::nullopt;
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character that is no digit, so "12a" is caught by end and not by
  // ec. It reads a minus sign, hence the check below zero. Zero itself passes; a caller that needs
  // at least 1 checks for that, as boardQuery() does.
  if (ec != std::errc() || end != text.data() + text.size() || value < 0 || value > max)
    return std::nullopt;
  return value;
}

// Finds a key in a query string without decoding any escapes. An absent key gives nullopt, and a
// key given twice counts with its last value: "limit=5&limit=7" gives "7". The view returned
// points into query, so it lives only as long as that text.
std::optional<std::string_view> queryValue(std::string_view query, std::string_view key) {
  std::optional<std::string_view> found;
  while (!query.empty()) {
    const auto amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    const auto eq = pair.find('=');
    // Without a '=' eq is npos and substr takes the whole pair as the key. A bare "wait" thus
    // gives an empty value, which number() refuses, so the client hears of it instead of having it
    // ignored.
    if (pair.substr(0, eq) == key)
      found = eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1);
    // The last pair ends the loop here. Without this, amp + 1 would wrap round to 0, nothing would
    // be removed and the loop would not end.
    if (amp == std::string_view::npos) break;
    query.remove_prefix(amp + 1);
  }
  return found;
}

// HTTP wants a 401 to name the scheme to use, hence the WWW-Authenticate header.
Response unauthorized() {
  Response r = Reply::error(http::status::unauthorized, "a valid bearer token is needed");
  r.set(http::field::www_authenticate, "Bearer");
  return r;
}

Response badBoard() { return Reply::error(http::status::not_found, "no such board"); }

// A device's id: what the device picked, 1 to 64 lower-case hex digits.
bool deviceId(std::string_view id) {
  if (id.empty() || id.size() > game::ProfileOpCodec::kMaxText) return false;
  // Upper case is refused, not folded, so an id has one spelling and plain string comparison is
  // enough elsewhere.
  return std::all_of(id.begin(), id.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

constexpr std::size_t kDeviceName = 32;  // bytes of a device's label

// One answer for a code of the wrong shape and for one the store does not accept, so the reply
// does not tell the two apart.
Response badCode() { return Reply::error(http::status::not_found, "this code is not valid"); }

// The body of a redeem or a recovery: the device and its label, or the
// refusal.
struct Joining {
  std::string device, name;
  // Kept after the device and the name are read, because recover() takes its code from the same
  // body.
  nlohmann::json body;
};
// Mind the sense of the result: nullopt means the body is good and out is filled, a value is the
// refusal to send. After a refusal out may be filled in part and must not be used.
std::optional<Response> joining(const Request& request, Joining& out) {
  // The false turns exceptions off, so bad JSON comes back as a discarded value and is answered
  // with 400, not with the 500 that handle() gives for an exception.
  out.body = nlohmann::json::parse(request.body(), nullptr, false);
  if (out.body.is_discarded() || !out.body.is_object())
    return Reply::error(http::status::bad_request, "the body is not a JSON object");
  const auto device = out.body.find("device");
  if (device == out.body.end() || !device->is_string() ||
      !deviceId(device->get_ref<const std::string&>()))
    return Reply::error(http::status::bad_request,
                        "\"device\" is the device's id, 1 to 64 hex digits");
  out.device = device->get<std::string>();
  // The label may be left out and is then empty; when present it has to be a string. Its size is
  // counted in bytes, so a label with accents or emoji holds fewer than 32 characters.
  if (const auto name = out.body.find("name"); name != out.body.end()) {
    if (!name->is_string() || name->get_ref<const std::string&>().size() > kDeviceName)
      return Reply::error(http::status::bad_request, "\"name\" is a text of at most 32 bytes");
    out.name = name->get<std::string>();
    // Control characters become spaces, so the label stays on one line. The cast matters where
    // char is signed: bytes from 0x80 up would be negative there, count as below 0x20 and break
    // UTF-8 text.
    for (char& c : out.name)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
  }
  return std::nullopt;
}

}  // namespace

// Each limiter gets its own settings from limits. rules is the rules number handed to openBoard()
// by daily() and submit(). queued is called after a fresh run has been stored, and may be empty.
Api::Api(Services services, ApiLimits limits, std::uint32_t rules, std::function<void()> queued)
    : storage_(services.storage),
      indexes_(services.indexes),
      pools_(services.pools),
      waiters_(services.waiters),
      log_(services.log),
      limits_(limits),
      rules_(rules),
      queued_(std::move(queued)),
      newPlayers_(limits.newPlayersPerAddress),
      runs_(limits.runsPerPlayer),
      codesPerPlayer_(limits.codesPerPlayer),
      codesPerAddress_(limits.codesPerAddress),
      redeems_(limits.redeemsPerAddress),
      profiles_(services.storage, limits.profile) {}

// Says whether a target is the API's to answer, even when no route fits it. "/api/v1",
// "/api/v1/daily" and "/api/v1?x" are; "/api/v10" is not, because the character after the first
// seven must be a slash or a question mark.
bool Api::owns(std::string_view target) {
  return target.substr(0, kPrefix.size() - 1) == kPrefix.substr(0, kPrefix.size() - 1) &&
         (target.size() == kPrefix.size() - 1 || target[kPrefix.size() - 1] == '/' ||
          target[kPrefix.size() - 1] == '?');
}

// The API's routes. A path that matches a shape with another method gets
// 405 and the shape's methods in Allow.
const std::array<Api::Entry, 15> Api::kRoutes = {{
    {{http::verb::post, "players", kBodyLimit, false, ApiRoute::Limit::NewPlayer,
      ApiRoute::Work::Write},
     &Api::createPlayer},
    {{http::verb::put, "players/*/name", kBodyLimit, true, ApiRoute::Limit::None,
      ApiRoute::Work::Write},
     &Api::setName},
    {{http::verb::get, "daily", 0, false, ApiRoute::Limit::None, ApiRoute::Work::Write},
     &Api::daily},
    {{http::verb::get, "boards/*", 0, false, ApiRoute::Limit::None, ApiRoute::Work::Read},
     &Api::board},
    {{http::verb::post, "boards/*/runs", kReplayLimit, true, ApiRoute::Limit::Run,
      ApiRoute::Work::Write},
     &Api::submit},
    {{http::verb::get, "runs/*", 0, false, ApiRoute::Limit::None, ApiRoute::Work::Read}, &Api::run},
    {{http::verb::get, "runs/*/replay", 0, false, ApiRoute::Limit::None, ApiRoute::Work::Read},
     &Api::replay},
    {{http::verb::delete_, "players/*", 0, true, ApiRoute::Limit::None, ApiRoute::Work::Write},
     &Api::deletePlayer},
    {{http::verb::post, "players/*/links", kBodyLimit, true, ApiRoute::Limit::LinkCode,
      ApiRoute::Work::Write},
     &Api::makeLink},
    {{http::verb::post, "links/*", kBodyLimit, false, ApiRoute::Limit::Redeem,
      ApiRoute::Work::Write},
     &Api::redeemLink},
    {{http::verb::post, "recover", kBodyLimit, false, ApiRoute::Limit::Redeem,
      ApiRoute::Work::Write},
     &Api::recover},
    {{http::verb::get, "players/*/devices", 0, true, ApiRoute::Limit::None, ApiRoute::Work::Read},
     &Api::listDevices},
    {{http::verb::delete_, "players/*/devices/*", 0, true, ApiRoute::Limit::None,
      ApiRoute::Work::Write},
     &Api::removeDevice},
    {{http::verb::get, "players/*/profile", 0, true, ApiRoute::Limit::None, ApiRoute::Work::Read},
     &Api::readProfile},
    {{http::verb::post, "players/*/profile", kProfileBodyLimit, true, ApiRoute::Limit::None,
      ApiRoute::Work::Write},
     &Api::appendProfile},
}};

// Finds the route for a request. A null result with an empty allow means the path is unknown
// (404); null with methods in allow means the path exists under other methods (405). Read allow
// only after a null result: a POST to players/7/profile passes the GET row first and leaves "GET"
// in it, although it matches.
const Api::Entry* Api::match(const Request& request, ApiRoute::Params& params, std::string& allow) {
  allow.clear();
  const std::string_view target(request.target().data(), request.target().size());
  const std::string_view path = target.substr(0, target.find('?'));
  if (!path.starts_with(kPrefix)) return nullptr;
  const std::string_view rest = path.substr(kPrefix.size());
  // A row with the right shape and the wrong method doesn't end the search, since the same shape
  // can come again further down with another method.
  for (const Entry& e : kRoutes) {
    // A fresh set for each row, so what a row captured before it failed can't reach the caller.
    ApiRoute::Params p{};
    if (!e.route.matches(rest, p)) continue;
    if (e.route.method == request.method()) {
      params = p;
      return &e;
    }
    const auto name = http::to_string(e.route.method);
    if (!allow.empty()) allow += ", ";
    allow.append(name.data(), name.size());
  }
  return nullptr;
}

const ApiRoute* Api::route(const Request& request, ApiRoute::Params& params, std::string& allow) {
  const Entry* e = match(request, params, allow);
  return e ? &e->route : nullptr;
}

// Without a route the general limit applies. Routes whose table entry says 0 take no body.
std::uint64_t Api::bodyLimit(const Request& request) {
  ApiRoute::Params params;
  std::string allow;
  const ApiRoute* r = route(request, params, allow);
  return r ? r->bodyLimit : kBodyLimit;
}

// False when no route fits, so a wrong path is reported as 404 or 405 and not as a missing token.
bool Api::needsToken(const Request& request) {
  ApiRoute::Params params;
  std::string allow;
  const ApiRoute* r = route(request, params, allow);
  return r && r->bearer;
}

// Answers through respond, on this thread for a missing route or a board held in memory, and
// otherwise from a pool's thread. The request is shared because the work outlives this call, and
// the query text used there points into it.
void Api::handle(std::shared_ptr<const Request> request, const Peer& peer,
                 HttpServer::Respond respond) {
  ApiRoute::Params params{};
  std::string allow;
  const Entry* entry = match(*request, params, allow);
  if (!entry) {
    respond(allow.empty() ? Reply::error(http::status::not_found, "not found")
                          : Reply::methodNotAllowed(allow));
    return;
  }
  // A board read that this node's index answers from memory is answered
  // here, on the HTTP thread: it never waits for the database, and skips
  // the hop to a pool's thread and back (two wake-ups on a busy machine).
  if (entry->handler == &Api::board) {
    std::optional<Response> out;
    // These reads run outside the pool's task, so they need their own catch; the one further down
    // does not cover them.
    try {
      out = boardFromMemory(*request, params);
    } catch (const std::exception& e) {
      log_.line(std::string("error in a board read: ") + e.what());
      out = Reply::error(http::status::internal_server_error, "internal error");
    }
    // Empty means the index has no answer in memory. The request then goes on to the pool, where
    // board() reads the query anew.
    if (out) return respond(std::move(*out));
  }
  // The route says whether the work is a read or a write, and that picks the pool. The lambda is
  // mutable because a handler that answers later moves respond out of it.
  pools_.post(entry->route.work, [this, entry, request = std::move(request), peer, params,
                                  respond = std::move(respond)]() mutable {
    std::optional<Response> out;
    try {
      const std::string_view target(request->target().data(), request->target().size());
      const auto question = target.find('?');
      const std::string_view query =
          question == std::string_view::npos ? std::string_view() : target.substr(question + 1);
      // Stays at its defaults on a route without a token, so the handlers of such routes must not
      // rely on call.player or call.owner.
      TokenOwner owner;
      std::string tokenHash;
      if (entry->route.bearer) {
        // admit() looks the token up too, but hands nothing on. The handlers need the owner, and
        // notTheirs() needs the hash, so both are fetched here.
        const auto who = authenticate(*request, &tokenHash);
        if (!who) return respond(unauthorized());
        owner = *who;
      }
      Call call{request, *request, peer, params, query, owner.player, owner, tokenHash, respond};
      out = (this->*entry->handler)(call);
      if (!out) return;  // the handler answers later
    } catch (const StorageUnavailable& e) {
      // The database's trouble, not the request's: the client tries again.
      out = Reply::unavailable(e.retryAfter());
    } catch (const std::exception& e) {
      // The target comes from the client, so the log gets at most 200 bytes of it.
      std::string target(request->target().data(),
                         std::min<std::size_t>(request->target().size(), 200));
      // Anything but printable ASCII becomes '?', so a target can't start a new line in the log.
      // Where char is signed, bytes from 0x80 up are negative and caught by the first test; where
      // it is unsigned, by the second.
      for (char& c : target)
        if (c < 0x20 || c >= 0x7f) c = '?';
      log_.line("error in " + target + ": " + e.what());
      out = Reply::error(http::status::internal_server_error, "internal error");
    }
    respond(std::move(*out));
  });
}

// Decides from the header alone whether a request may go on: nullopt lets it pass, a value is the
// refusal. Passing draws on the route's rate limit, so call this once for a request.
std::optional<Response> Api::admit(const Request& header, const Peer& peer) {
  ApiRoute::Params params{};
  std::string allow;
  const Entry* entry = match(header, params, allow);
  // Without a route it has no body worth reading: handle() says 404 or 405.
  if (!entry) return std::nullopt;
  const ApiRoute& r = entry->route;
  std::int64_t player = 0;
  // The token comes before the limits, so a request with a bad one uses up nobody's allowance. It
  // also gives the player whose limits apply; the two routes limited by player both need a token.
  if (r.bearer) {
    const auto who = authenticate(header);
    if (!who) return unauthorized();
    player = who->player;
  }
  if (limits_.enabled) {
    int wait = 0;
    if (r.limit == ApiRoute::Limit::NewPlayer) wait = newPlayers_.take(peer.address);
    if (r.limit == ApiRoute::Limit::Run) wait = runs_.take(std::to_string(player));
    if (r.limit == ApiRoute::Limit::LinkCode) {
      // The address is asked first, and a refusal there leaves the player's own allowance
      // untouched.
      wait = codesPerAddress_.take(peer.address);
      if (!wait) wait = codesPerPlayer_.take(std::to_string(player));
    }
    if (r.limit == ApiRoute::Limit::Redeem) wait = redeems_.take(peer.address);
    if (wait) return Reply::tooMany(wait);
  }
  return std::nullopt;
}

// Finds the owner of the request's token, or nullopt if the header is missing, malformed or
// unknown. Storage is asked by the token's SHA-256 hash and does not see the token itself. When
// tokenHash is given, it is set as soon as the token has the right form, even if no owner is
// found.
std::optional<TokenOwner> Api::authenticate(const Request& request, std::string* tokenHash) {
  const auto header = request.find(http::field::authorization);
  if (header == request.end()) return std::nullopt;
  const std::string_view value(header->value().data(), header->value().size());
  constexpr std::string_view kBearer = "Bearer ";
  if (!value.starts_with(kBearer)) return std::nullopt;
  const std::string_view token = value.substr(kBearer.size());
  // Sixteen random bytes are written as 32 hex digits. Checking the form first means a malformed
  // token costs neither a hash nor a trip to the database.
  if (token.size() != kTokenBytes * 2) return std::nullopt;
  for (const char c : token)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return std::nullopt;
  const std::string hash = Crypto::sha256Hex(token);
  if (tokenHash) *tokenHash = hash;
  return storage_.tokenOwner(hash);
}

// Makes a player with a random token. Only the hash goes to storage, so this reply is where the
// client learns the token.
std::optional<Response> Api::createPlayer(Call& call) {
  const std::string token = Crypto::randomHex(kTokenBytes);
  const std::int64_t now = unixNow();
  std::int64_t id = 0;
  // With limits on, storage also counts the players made from this address and gives no id once
  // the day's number is reached.
  if (!limits_.enabled) {
    id = storage_.createPlayer(Crypto::sha256Hex(token), now);
  } else if (const auto made =
                 storage_.createPlayerFrom(Crypto::sha256Hex(token), now, call.peer.address,
                                           limits_.newPlayersPerAddressPerDay)) {
    id = *made;
  } else {
    Response r = Reply::error(http::status::too_many_requests,
                              "this address has made its " +
                                  std::to_string(limits_.newPlayersPerAddressPerDay) +
                                  " new players today (UTC)");
    // Fresh at the next UTC midnight.
    const std::int64_t day = game::DailyChallenge::kSecondsPerDay;
    // The remainder is less than a day, so the wait is at least 1 second. With 86,400 seconds a
    // day, a call 80,000 seconds after midnight is told to wait 6,400.
    r.set(http::field::retry_after, std::to_string(day - now % day));
    return r;
  }
  return Reply::json(http::status::created, {{"id", id}, {"token", token}});
}

std::optional<Response> Api::setName(Call& call) {
  // The player in the path must be the one the token belongs to; a path that is no number gets the
  // same 403.
  const auto id = number(call.params[0], INT64_MAX);
  if (!id || *id != call.player)
    return Reply::error(http::status::forbidden, "the token is not this player's");
  const auto body = nlohmann::json::parse(call.request.body(), nullptr, false);
  if (body.is_discarded() || !body.is_object())
    return Reply::error(http::status::bad_request, "the body is not a JSON object");
  if (!body.contains("name") || !body["name"].is_string())
    return Reply::error(http::status::bad_request, "the body needs \"name\", a string");
  // Stored as the rule trims it, so " Ann" and "Ann" are one name.
  const std::string name = game::PlayerName::trimmed(body["name"].get<std::string>());
  if (const auto problem = game::PlayerName::problem(name))
    return Reply::error(http::status::bad_request, *problem);
  // False means another player has the name. The index and the channel hear of a new name only
  // once it is stored.
  if (!storage_.setName(call.player, name))
    return Reply::error(http::status::conflict, "that name is taken");
  indexes_.renamed(call.player);
  storage_.announce(Storage::kNameChannel, call.player);
  return Reply::json(http::status::ok, {{"id", call.player}, {"name", name}});
}

std::optional<Response> Api::daily(Call&) {
  const auto today = game::DailyChallenge::today();
  // Although this is a GET, it may open the board, which is why its route counts as a write. The
  // reply gives the rules number that openBoard() returns, not rules_.
  const int rules = storage_.openBoard(today.board(), static_cast<int>(rules_), unixNow());
  // The seed as a decimal string: a 64-bit number does not survive a
  // JavaScript parser, whose numbers are doubles.
  return Reply::json(http::status::ok, {{"board", today.board()},
                                        {"date", today.date()},
                                        {"seed", std::to_string(today.seed())},
                                        {"rules", rules},
                                        {"opens", today.opens()},
                                        {"closes", today.closes()}});
}

// Takes in a replay for a daily board. The cheap checks on time, header and size come first, then
// the budgets, which need storage, and the write comes last. The reply is 202: the run is
// accepted, its verdict comes later through run().
std::optional<Response> Api::submit(Call& call) {
  const Request& request = call.request;
  const auto challenge = game::DailyChallenge::fromBoard(call.params[0]);
  if (!challenge) return badBoard();
  // Read once, so that the opening check, the closing check, the budgets and the stored time agree
  // even around midnight.
  const std::int64_t now = unixNow();
  if (now < challenge->opens())
    return Reply::error(http::status::conflict, "the board is not open yet");
  // The opening second counts as open, the closing second as closed.
  if (now >= challenge->closes())
    return Reply::error(http::status::conflict, "the board is closed");
  const auto claimedHeader = request.find("X-Claimed-Score");
  if (claimedHeader == request.end())
    return Reply::error(http::status::bad_request, "X-Claimed-Score is needed");
  const auto claimed = number(
      std::string_view(claimedHeader->value().data(), claimedHeader->value().size()), kMaxClaim);
  if (!claimed) return Reply::error(http::status::bad_request, "X-Claimed-Score is not a score");
  if (request.body().empty())
    return Reply::error(http::status::bad_request, "the body is the replay file, and it is empty");

  // A run longer than a daily run can be is refused from its header, before
  // it costs a byte of storage or a place in the queue. Bytes whose header
  // cannot be read go on to the verifier, which says why they are refused.
  std::string unread;
  if (const auto header = replay::ReplayHeader::read(request.body(), unread))
    if (auto longer = header->beyond(game::DailyChallenge::kLongestRunFrames,
                                     game::DailyChallenge::kLongestRunSeconds))
      return Reply::error(http::status::unprocessable_entity,
                          "the run is longer than a daily run can be: " + *longer);

  const std::string board = challenge->board();
  if (limits_.enabled)
    if (auto refused = overBudget(board, call.player, call.peer.address, request.body().size(),
                                  challenge->closes() - now))
      return std::move(*refused);
  // A run may be the first to touch a board, with no daily() call before it, so the board is
  // opened here too.
  storage_.openBoard(board, static_cast<int>(rules_), now);
  const Submitted submitted =
      storage_.submit({board, call.player, *claimed, Crypto::sha256Hex(request.body()),
                       request.body(), now, call.peer.address});
  // Only a fresh submission calls queued_; when storage reports one as not fresh, there is no new
  // work to announce.
  if (submitted.fresh && queued_) queued_();
  // A stored status this code doesn't know is shown as queued, here and in runNow().
  const auto state = game::RunStatus::fromStored(submitted.status);
  return Reply::json(
      http::status::accepted,
      {{"run", submitted.run},
       {"status", game::RunStatus::name(state.value_or(game::RunStatus::State::Queued))}});
}

// Checks a run against three budgets on its board: the address's CPU time, the player's CPU time
// and the player's stored bytes. nullopt means it fits; a value is a 429 that says which budget is
// spent.
std::optional<Response> Api::overBudget(const std::string& board, std::int64_t player,
                                        const std::string& address, std::size_t bytes,
                                        std::int64_t untilClose) {
  const Spending s = storage_.spending(board, player, address);
  const auto refuse = [&](const std::string& why) {
    Response r = Reply::error(http::status::too_many_requests, why);
    // A board's budgets are its day's: they are fresh on the next board.
    r.set(http::field::retry_after, std::to_string(std::max<std::int64_t>(1, untilClose)));
    return r;
  };
  // Whole seconds, rounded down: 59,999 ms is shown as 59.
  const auto seconds = [](std::int64_t ms) { return std::to_string(ms / 1000); };
  // Waiting runs have no measured time yet, so each counts at a fixed estimate, and the + 1 is the
  // run now asked for. Say the budget is 10,000 ms and the estimate 1,000: with 7,500 spent and
  // two waiting, 7,500 + 3 x 1,000 = 10,500 is refused; with one waiting, 9,500 fits.
  if (s.addressCpuMs + (s.addressWaiting + 1) * limits_.waitingRunCpuMs >
      limits_.addressCpuMsPerDay)
    return refuse("this address's verification time on " + board + " is used up (" +
                  seconds(limits_.addressCpuMsPerDay) + " CPU seconds a day)");
  if (s.playerCpuMs + (s.playerWaiting + 1) * limits_.waitingRunCpuMs > limits_.playerCpuMsPerDay)
    return refuse("this player's verification time on " + board + " is used up (" +
                  seconds(limits_.playerCpuMsPerDay) + " CPU seconds a day, " +
                  seconds(s.playerCpuMs) + " spent, " + std::to_string(s.playerWaiting) +
                  " runs waiting)");
  // Counts this replay's size as well, so a run that lands exactly on the limit is still taken.
  if (s.playerBytes + static_cast<std::int64_t>(bytes) > limits_.storedBytesPerPlayer)
    return refuse("this player's stored runs on " + board + " would pass " +
                  std::to_string(limits_.storedBytesPerPlayer / (1024 * 1024)) + " MB");
  return std::nullopt;
}

// Puts together what a client would see of a run at this moment, with the tag for it; nullopt if
// there is no such run.
std::optional<Api::RunNow> Api::runNow(std::int64_t id) {
  const auto info = storage_.run(id);
  if (!info) return std::nullopt;
  game::RunStatus status;
  status.run = info->id;
  status.board = info->board;
  status.state = game::RunStatus::fromStored(info->status).value_or(game::RunStatus::State::Queued);
  status.claimed = info->claimed;
  status.score = info->score;
  status.reason = info->reason;
  status.failure = info->failure;
  status.held = info->held;
  // Only a verified run with a score has a rank. Others get just the number of entries on the
  // board.
  if (status.state == game::RunStatus::State::Verified && info->score) {
    const auto standing = indexes_.standing(info->board, info->player, *info->score, info->id);
    status.rank = standing.rank;
    status.count = standing.count;
  } else {
    status.count = indexes_.count(info->board);
  }
  RunNow now;
  now.body = status.toJson();
  // Made from the whole body, so a changed rank or count gives a new tag even when the run's
  // status stays the same.
  now.tag = EntityTag::of(now.body);
  now.queued = status.state == game::RunStatus::State::Queued;
  return now;
}

// Sends 304 when the client already holds this body, else the body with its tag. "no-cache" lets a
// cache keep the answer but makes it ask again before each use.
Response Api::runAnswer(const Request& request, RunNow now) {
  if (EntityTag::matches(request, now.tag)) return EntityTag::notModified(now.tag);
  Response response = Reply::jsonText(http::status::ok, std::move(now.body));
  response.set(http::field::etag, now.tag);
  response.set(http::field::cache_control, "no-cache");
  return response;
}

// Decides whether a waiting client still has nothing new to hear. With If-None-Match it waits for
// a body other than the one it holds, so a moved rank ends the wait too. Without it, it waits only
// while the run is queued.
bool Api::unchanged(const Request& request, const RunNow& now) {
  if (request.find(http::field::if_none_match) != request.end())
    return EntityTag::matches(request, now.tag);
  return now.queued;
}

std::optional<Response> Api::run(Call& call) {
  const auto id = number(call.params[0], INT64_MAX);
  int wait = 0;
  if (const auto text = queryValue(call.query, "wait")) {
    const auto n = number(*text, 1'000'000);
    if (!n) return Reply::error(http::status::bad_request, "wait is a number of seconds");
    // A longer wait is cut to kMaxWait, not refused; only numbers above 1,000,000 or malformed
    // ones get a 400.
    wait = static_cast<int>(std::min<std::int64_t>(*n, kMaxWait));
  }
  // Read before the run, so a verdict heard after the read still wakes it.
  const std::uint64_t seen = waiters_.generation();
  auto now = id ? runNow(*id) : std::nullopt;
  if (!now) return Reply::error(http::status::not_found, "no such run");
  // With no wait asked, or something new to tell, the answer goes out now and no place among the
  // waiters is taken.
  if (wait == 0 || !unchanged(call.request, *now)) return runAnswer(call.request, std::move(*now));
  // The deadline uses the steady clock, so setting the system time neither cuts nor stretches a
  // wait. respond moves into shared ownership because the waiter's callback and later rounds need
  // it; the nullopt below then tells handle() not to answer.
  await(call.shared, *id, std::chrono::steady_clock::now() + std::chrono::seconds(wait), seen,
        std::make_shared<HttpServer::Respond>(std::move(call.respond)), std::move(*now));
  return std::nullopt;
}

// Parks a request until news of its run or the deadline. seen must come from before now was read,
// which is how add() can notice news that arrived in between. The deadline is passed on unchanged,
// so repeated rounds don't lengthen the wait.
void Api::await(std::shared_ptr<const Request> request, std::int64_t run,
                std::chrono::steady_clock::time_point deadline, std::uint64_t seen,
                std::shared_ptr<HttpServer::Respond> respond, RunNow now) {
  const bool waiting =
      waiters_.add(run, deadline, seen, [this, request, run, deadline, respond](bool changed) {
        // The callback only hands over to the read pool. recheck() asks the database, and that
        // should not hold up whoever calls the waiters.
        pools_.post(ApiRoute::Work::Read, [this, request, run, deadline, respond, changed] {
          recheck(request, run, deadline, respond, changed);
        });
      });
  // Too many waiting (or stopping): the answer is the run as it is.
  if (!waiting) (*respond)(runAnswer(*request, std::move(now)));
}

// Takes up a parked request again: it answers, or goes back to await() when the news makes no
// difference to this client.
void Api::recheck(std::shared_ptr<const Request> request, std::int64_t run,
                  std::chrono::steady_clock::time_point deadline,
                  std::shared_ptr<HttpServer::Respond> respond, bool changed) {
  // This runs as a pool task of its own, long after handle()'s try block has ended, so it must
  // catch errors here for the client to get an answer.
  try {
    // A new generation for the next round, read before the run for the same reason as in run().
    const std::uint64_t seen = waiters_.generation();
    auto now = runNow(run);
    if (!now) return (*respond)(Reply::error(http::status::not_found, "no such run"));
    // A deadline (or the server stopping) ends the wait; news of the run
    // that changed nothing the client sees does not.
    if (!changed || !unchanged(*request, *now) || std::chrono::steady_clock::now() >= deadline)
      return (*respond)(runAnswer(*request, std::move(*now)));
    // There was news, but the client would see no change and time is left, so it waits on with the
    // same deadline.
    await(request, run, deadline, seen, respond, std::move(*now));
  } catch (const StorageUnavailable& e) {
    (*respond)(Reply::unavailable(e.retryAfter()));
  } catch (const std::exception& e) {
    log_.line("error in a run's wait: " + std::string(e.what()));
    (*respond)(Reply::error(http::status::internal_server_error, "internal error"));
  }
}

std::optional<Response> Api::replay(Call& call) {
  const auto id = number(call.params[0], INT64_MAX);
  bool pruned = false;
  // Storage gives bytes for verified runs only, and sets pruned when the replay is no longer kept.
  // That separates a 410 from a 404.
  auto bytes = id ? storage_.verifiedReplay(*id, &pruned) : std::nullopt;
  // The game shows this message as it is.
  if (pruned) return Reply::error(http::status::gone, "This run is no longer kept");
  if (!bytes) return Reply::error(http::status::not_found, "no verified run by that id");
  // 11 is how Beast writes HTTP/1.1.
  Response response(http::status::ok, 11);
  response.set(http::field::content_type, "application/octet-stream");
  // A verified run never changes.
  response.set(http::field::cache_control, "public, max-age=31536000, immutable");
  response.body() = std::move(*bytes);
  return response;
}

// Reads the board, limit and around of a board request. boardFromMemory() and board() share it, so
// both paths accept and refuse the same queries.
std::optional<Response> Api::boardQuery(const ApiRoute::Params& params, std::string_view query,
                                        BoardQuery& out) {
  const auto challenge = game::DailyChallenge::fromBoard(params[0]);
  if (!challenge) return badBoard();
  // The name as the challenge writes it, not as the client typed it, goes on to the indexes.
  out.board = challenge->board();
  out.limit = kBoardLimit;
  if (const auto text = queryValue(query, "limit")) {
    const auto n = number(*text, kBoardLimit);
    // number() lets 0 through, so the lower bound is checked here.
    if (!n || *n < 1)
      return Reply::error(http::status::bad_request,
                          "limit is a number from 1 to " + std::to_string(kBoardLimit));
    out.limit = static_cast<int>(*n);
  }
  if (const auto text = queryValue(query, "around")) {
    out.around = number(*text, INT64_MAX);
    if (!out.around) return Reply::error(http::status::bad_request, "around is a player id");
  }
  return std::nullopt;
}

// Works as runAnswer() does, except that the tag comes ready with the index's answer.
Response Api::boardAnswer(const Request& request, const BoardIndexes::Answer& answer) {
  if (EntityTag::matches(request, answer.etag)) return EntityTag::notModified(answer.etag);
  Response response = Reply::jsonText(http::status::ok, *answer.body);
  response.set(http::field::etag, answer.etag);
  response.set(http::field::cache_control, "no-cache");
  return response;
}

// Runs on the HTTP thread, so it must not call anything that waits for storage. A value is either
// the board or the refusal of a bad query; nullopt only means the pool has to do the work.
std::optional<Response> Api::boardFromMemory(const Request& request,
                                             const ApiRoute::Params& params) {
  const std::string_view target(request.target().data(), request.target().size());
  const auto question = target.find('?');
  const std::string_view query =
      question == std::string_view::npos ? std::string_view() : target.substr(question + 1);
  BoardQuery q;
  if (auto refused = boardQuery(params, query, q)) return refused;
  const auto answer = indexes_.answerFromMemory(q.board, q.limit, q.around);
  if (!answer) return std::nullopt;
  return boardAnswer(request, *answer);
}

// Reached when boardFromMemory() had no answer.
std::optional<Response> Api::board(Call& call) {
  BoardQuery q;
  if (auto refused = boardQuery(call.params, call.query, q)) return refused;
  return boardAnswer(call.request, indexes_.answer(q.board, q.limit, q.around));
}

// The ownership check for the link, device and profile routes; nullopt means the caller may go on.
// With a device given, the token must also hold up as that device's in claimDevice(), which is
// asked only after the player matches.
std::optional<Response> Api::notTheirs(Call& call, const std::string* device) {
  const auto id = number(call.params[0], INT64_MAX);
  if (!id || *id != call.player)
    return Reply::error(http::status::forbidden, "the token is not this player's");
  if (device && !profiles_.claimDevice(call.owner, call.tokenHash, *device, unixNow()))
    return Reply::error(http::status::forbidden, "the token is another device's");
  return std::nullopt;
}

std::optional<Response> Api::makeLink(Call& call) {
  const auto body = nlohmann::json::parse(call.request.body(), nullptr, false);
  if (body.is_discarded() || !body.is_object() || !body.contains("device") ||
      !body["device"].is_string() || !deviceId(body["device"].get_ref<const std::string&>()))
    return Reply::error(http::status::bad_request,
                        "the body needs \"device\", the device's id, 1 to 64 hex digits");
  const std::string device = body["device"].get<std::string>();
  // The id's form is checked before this, so claimDevice() gets only well-formed ids.
  if (auto refused = notTheirs(call, &device)) return refused;
  const ProfileStore::Code code = profiles_.makeCode(call.player, unixNow());
  nlohmann::json answer{{"code", code.code}, {"expires", code.expires}};
  // Shown once: the server keeps only its hash.
  if (code.recovery) answer["recovery"] = *code.recovery;
  return Reply::json(http::status::created, answer);
}

std::optional<Response> Api::redeemLink(Call& call) {
  // A code may come with spaces (%20 in a path) and dashes, in any case.
  std::string typed(call.params[0]);
  // Each pass makes the text two characters shorter, so the loop ends: "ab%20cd" becomes "ab cd".
  // Other escapes are left as they are.
  for (std::size_t at; (at = typed.find("%20")) != std::string::npos;) typed.replace(at, 3, " ");
  // The code's form is settled before the body is parsed, so a malformed code gets a 404 even if
  // the body is bad as well.
  const auto code = ProfileStore::normalCode(typed, ProfileStore::kCodeLength);
  if (!code) return badCode();
  Joining j;
  if (auto refused = joining(call.request, j)) return refused;
  const auto linked = profiles_.redeem(*code, j.device, j.name, unixNow());
  if (!linked) return badCode();
  return Reply::json(http::status::ok,
                     {{"player", linked->player}, {"token", linked->token}, {"device", j.device}});
}

// Works like redeemLink(), but with the longer-lived recovery code, taken from the body; the reply
// brings the client a recovery code again.
std::optional<Response> Api::recover(Call& call) {
  Joining j;
  if (auto refused = joining(call.request, j)) return refused;
  const auto it = j.body.find("code");
  if (it == j.body.end() || !it->is_string()) return badCode();
  const auto code =
      ProfileStore::normalCode(it->get_ref<const std::string&>(), ProfileStore::kRecoveryLength);
  if (!code) return badCode();
  const auto linked = profiles_.recover(*code, j.device, j.name, unixNow());
  if (!linked) return badCode();
  return Reply::json(http::status::ok, {{"player", linked->player},
                                        {"token", linked->token},
                                        {"device", j.device},
                                        {"recovery", *linked->recovery}});
}

std::optional<Response> Api::listDevices(Call& call) {
  // No device is named, so a token of any of the player's devices may see the list. "self" marks
  // the one whose token is asking.
  if (auto refused = notTheirs(call, nullptr)) return refused;
  nlohmann::json list = nlohmann::json::array();
  for (const ProfileStore::Device& d : profiles_.devices(call.player))
    list.push_back({{"device", d.device},
                    {"name", d.name},
                    {"linked", d.linked},
                    {"self", d.device == call.owner.device}});
  return Reply::json(http::status::ok, {{"devices", list}});
}

std::optional<Response> Api::removeDevice(Call& call) {
  // Only the player is checked, so a device may remove another one of the same player, or itself.
  if (auto refused = notTheirs(call, nullptr)) return refused;
  const std::string device(call.params[1]);
  if (!deviceId(device) || !profiles_.removeDevice(call.player, device, unixNow()))
    return Reply::error(http::status::not_found, "no such device");
  return Reply::noContent();
}

std::optional<Response> Api::readProfile(Call& call) {
  if (auto refused = notTheirs(call, nullptr)) return refused;
  // Without "since" the read starts at 0, the beginning of the log.
  std::int64_t since = 0;
  if (const auto text = queryValue(call.query, "since")) {
    const auto n = number(*text, INT64_MAX);
    if (!n) return Reply::error(http::status::bad_request, "since is a position in the log");
    since = *n;
  }
  const ProfileStore::Read r = profiles_.read(call.player, since, call.owner.device);
  // snapshot and ops are JSON text already and go in unquoted. Through Reply::json they would be
  // escaped and arrive as strings. A missing snapshot is written as null.
  std::string body = "{\"base\":" + std::to_string(r.base) + ",\"end\":" + std::to_string(r.end) +
                     ",\"snapshot\":" + (r.snapshot ? *r.snapshot : std::string("null")) +
                     ",\"ops\":" + r.ops + ",\"next\":" + std::to_string(r.next) + "}";
  return Reply::jsonText(http::status::ok, std::move(body));
}

// Adds a device's operations to the player's log. The body is parsed before the ownership check
// because the device to check is named in the operations themselves.
std::optional<Response> Api::appendProfile(Call& call) {
  std::string error;
  const auto ops = game::ProfileOpCodec::fromJson(call.request.body(), &error);
  if (!ops) return Reply::error(http::status::bad_request, error);
  // Has to come before front() below, which needs at least one operation. An empty batch writes
  // nothing and just tells where the log stands.
  if (ops->empty()) {
    if (auto refused = notTheirs(call, nullptr)) return refused;
    // Starting from INT64_MAX asks for nothing out of the log itself; only end and next are used.
    const auto r = profiles_.read(call.player, INT64_MAX, call.owner.device);
    return Reply::json(http::status::ok,
                       {{"end", r.end}, {"next", r.next}, {"results", nlohmann::json::array()}});
  }
  // A device sends its own operations only.
  const std::string& device = ops->front().device;
  // One foreign operation refuses the whole batch before anything is written. After this loop,
  // checking the first device covers them all.
  for (const game::ProfileOp& op : *ops)
    if (op.device != device)
      return Reply::error(http::status::forbidden, "an operation names another device");
  if (auto refused = notTheirs(call, &device)) return refused;
  const ProfileStore::Appended a = profiles_.append(call.player, device, *ops, unixNow());
  // A refusal here covers the batch as a whole, while a conflict or a gap is reported for single
  // operations in results.
  if (a.refused) {
    Response r = Reply::error(http::status::too_many_requests, *a.refused);
    r.set(http::field::retry_after, std::to_string(std::max<std::int64_t>(1, a.retryAfter)));
    return r;
  }
  // Indexed by the store's result value, so the texts must stay in the order of that enum, and a
  // new value there needs a text here.
  static constexpr const char* kResults[] = {"appended", "repeat", "conflict", "gap", "removed"};
  nlohmann::json results = nlohmann::json::array();
  for (const auto result : a.results) results.push_back(kResults[static_cast<int>(result)]);
  return Reply::json(http::status::ok, {{"end", a.end}, {"next", a.next}, {"results", results}});
}

std::optional<Response> Api::deletePlayer(Call& call) {
  if (auto refused = notTheirs(call, nullptr)) return refused;
  // The deletion comes first: if it throws, the index keeps the player and nothing is announced.
  // What it returns is passed on so that the index can follow.
  const auto lost = profiles_.deletePlayer(call.player);
  indexes_.playerGone(call.player, lost);
  storage_.announce(Storage::kGoneChannel, call.player);
  return Reply::noContent();
}

}  // namespace server
