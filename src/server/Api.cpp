#include "server/Api.hpp"

#include <charconv>
#include <ctime>
#include <vector>

#include "daily/DailyChallenge.hpp"
#include "server/Crypto.hpp"
#include "server/Reply.hpp"

namespace server {

namespace {

constexpr std::string_view kPrefix = "/api/v1/";
constexpr std::size_t kTokenBytes = 16;  // 128 bits
constexpr std::int64_t kMaxClaim = 1'000'000'000'000'000;

std::int64_t unixNow() { return static_cast<std::int64_t>(std::time(nullptr)); }

std::vector<std::string_view> segments(std::string_view path) {
  std::vector<std::string_view> out;
  while (!path.empty()) {
    const auto slash = path.find('/');
    out.push_back(path.substr(0, slash));
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return out;
}

// A positive decimal number with nothing around it.
std::optional<std::int64_t> number(std::string_view text, std::int64_t max) {
  if (text.empty() || text.size() > 18) return std::nullopt;
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < 0 || value > max)
    return std::nullopt;
  return value;
}

std::optional<std::string_view> queryValue(std::string_view query, std::string_view key) {
  std::optional<std::string_view> found;
  while (!query.empty()) {
    const auto amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    const auto eq = pair.find('=');
    if (pair.substr(0, eq) == key)
      found = eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1);
    if (amp == std::string_view::npos) break;
    query.remove_prefix(amp + 1);
  }
  return found;
}

// What the game's font draws: 1 to 16 ASCII letters, digits, spaces, '-'
// or '_', and something other than spaces.
std::optional<std::string> nameProblem(const std::string& name) {
  if (name.empty() || name.size() > 16) return "a name is 1 to 16 characters";
  bool visible = false;
  for (const char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == ' ' || c == '-' || c == '_';
    if (!ok) return "a name holds only letters, digits, spaces, '-' and '_'";
    visible = visible || c != ' ';
  }
  if (!visible) return "a name needs a letter or digit";
  return std::nullopt;
}

Response unauthorized() {
  Response r = Reply::error(http::status::unauthorized, "a valid bearer token is needed");
  r.set(http::field::www_authenticate, "Bearer");
  return r;
}

Response badBoard() { return Reply::error(http::status::not_found, "no such board"); }

}  // namespace

Api::Api(Storage& storage, ApiLimits limits, std::uint32_t rules, std::function<void()> queued)
    : storage_(storage),
      limits_(limits),
      rules_(rules),
      queued_(std::move(queued)),
      newPlayers_(limits.newPlayersPerAddress),
      runs_(limits.runsPerPlayer) {}

bool Api::owns(std::string_view target) {
  return target.substr(0, kPrefix.size() - 1) == kPrefix.substr(0, kPrefix.size() - 1) &&
         (target.size() == kPrefix.size() - 1 || target[kPrefix.size() - 1] == '/' ||
          target[kPrefix.size() - 1] == '?');
}

std::uint64_t Api::bodyLimit(const Request& request) {
  const std::string_view target(request.target().data(), request.target().size());
  if (request.method() == http::verb::post && target.starts_with("/api/v1/boards/"))
    return kReplayLimit;
  return kBodyLimit;
}

Response Api::handle(const Request& request, const Peer& peer) {
  const std::string_view target(request.target().data(), request.target().size());
  const auto question = target.find('?');
  const std::string_view path = target.substr(0, question);
  const std::string_view query =
      question == std::string_view::npos ? std::string_view() : target.substr(question + 1);
  if (!path.starts_with(kPrefix)) return Reply::error(http::status::not_found, "not found");
  const auto parts = segments(path.substr(kPrefix.size()));
  const auto method = request.method();
  const auto is = [&](std::initializer_list<std::string_view> shape) {
    if (parts.size() != shape.size()) return false;
    std::size_t i = 0;
    for (const auto s : shape) {
      if (!s.empty() && parts[i] != s) return false;
      if (s.empty() && parts[i].empty()) return false;
      ++i;
    }
    return true;
  };
  const bool get = method == http::verb::get;

  if (is({"players"}))
    return method == http::verb::post ? createPlayer(request, peer)
                                      : Reply::methodNotAllowed("POST");
  if (is({"players", "", "name"}))
    return method == http::verb::put ? setName(request, parts[1]) : Reply::methodNotAllowed("PUT");
  if (is({"daily"})) return get ? daily(request) : Reply::methodNotAllowed("GET");
  if (is({"boards", ""}))
    return get ? board(request, parts[1], query) : Reply::methodNotAllowed("GET");
  if (is({"boards", "", "runs"}))
    return method == http::verb::post ? submit(request, parts[1]) : Reply::methodNotAllowed("POST");
  if (is({"runs", ""})) return get ? run(request, parts[1]) : Reply::methodNotAllowed("GET");
  if (is({"runs", "", "replay"}))
    return get ? replay(request, parts[1]) : Reply::methodNotAllowed("GET");
  return Reply::error(http::status::not_found, "not found");
}

std::optional<std::int64_t> Api::authenticate(const Request& request) {
  const auto header = request.find(http::field::authorization);
  if (header == request.end()) return std::nullopt;
  const std::string_view value(header->value().data(), header->value().size());
  constexpr std::string_view kBearer = "Bearer ";
  if (!value.starts_with(kBearer)) return std::nullopt;
  const std::string_view token = value.substr(kBearer.size());
  if (token.size() != kTokenBytes * 2) return std::nullopt;
  for (const char c : token)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return std::nullopt;
  return storage_.playerByToken(Crypto::sha256Hex(token));
}

Response Api::createPlayer(const Request&, const Peer& peer) {
  if (limits_.enabled)
    if (const int wait = newPlayers_.take(peer.address)) return Reply::tooMany(wait);
  const std::string token = Crypto::randomHex(kTokenBytes);
  const std::int64_t id = storage_.createPlayer(Crypto::sha256Hex(token), unixNow());
  return Reply::json(http::status::created, {{"id", id}, {"token", token}});
}

Response Api::setName(const Request& request, std::string_view idText) {
  const auto player = authenticate(request);
  if (!player) return unauthorized();
  const auto id = number(idText, INT64_MAX);
  if (!id || *id != *player)
    return Reply::error(http::status::forbidden, "the token is not this player's");
  const auto body = nlohmann::json::parse(request.body(), nullptr, false);
  if (body.is_discarded() || !body.is_object())
    return Reply::error(http::status::bad_request, "the body is not a JSON object");
  if (!body.contains("name") || !body["name"].is_string())
    return Reply::error(http::status::bad_request, "the body needs \"name\", a string");
  const std::string name = body["name"].get<std::string>();
  if (const auto problem = nameProblem(name))
    return Reply::error(http::status::bad_request, *problem);
  storage_.setName(*player, name);
  return Reply::json(http::status::ok, {{"id", *player}, {"name", name}});
}

Response Api::daily(const Request&) {
  const auto today = game::DailyChallenge::today();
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

Response Api::submit(const Request& request, std::string_view boardId) {
  const auto player = authenticate(request);
  if (!player) return unauthorized();
  if (limits_.enabled)
    if (const int wait = runs_.take(std::to_string(*player))) return Reply::tooMany(wait);
  const auto challenge = game::DailyChallenge::fromBoard(boardId);
  if (!challenge) return badBoard();
  const std::int64_t now = unixNow();
  if (now < challenge->opens())
    return Reply::error(http::status::conflict, "the board is not open yet");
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

  const std::string board = challenge->board();
  storage_.openBoard(board, static_cast<int>(rules_), now);
  const Submitted submitted = storage_.submit(
      {board, *player, *claimed, Crypto::sha256Hex(request.body()), request.body(), now});
  if (submitted.fresh && queued_) queued_();
  const std::string status = submitted.status == "claimed" ? "queued" : submitted.status;
  return Reply::json(http::status::accepted, {{"run", submitted.run}, {"status", status}});
}

Response Api::run(const Request&, std::string_view idText) {
  const auto id = number(idText, INT64_MAX);
  const auto info = id ? storage_.run(*id) : std::nullopt;
  if (!info) return Reply::error(http::status::not_found, "no such run");
  nlohmann::json body{{"run", info->id},
                      {"board", info->board},
                      {"status", info->status == "claimed" ? "queued" : info->status},
                      {"claimed", info->claimed},
                      {"score", nullptr},
                      {"rank", nullptr},
                      {"count", info->boardCount},
                      {"reason", nullptr},
                      // The server's own trouble with the run, if any: it is
                      // still waiting, never the player's fault.
                      {"failure", nullptr},
                      {"held", info->held}};
  if (info->score) body["score"] = *info->score;
  if (info->rank) body["rank"] = *info->rank;
  if (info->reason) body["reason"] = *info->reason;
  if (info->failure) body["failure"] = *info->failure;
  return Reply::json(http::status::ok, body);
}

Response Api::replay(const Request&, std::string_view idText) {
  const auto id = number(idText, INT64_MAX);
  auto bytes = id ? storage_.verifiedReplay(*id) : std::nullopt;
  if (!bytes) return Reply::error(http::status::not_found, "no verified run by that id");
  Response response(http::status::ok, 11);
  response.set(http::field::content_type, "application/octet-stream");
  // A verified run never changes.
  response.set(http::field::cache_control, "public, max-age=31536000, immutable");
  response.body() = std::move(*bytes);
  return response;
}

Response Api::board(const Request&, std::string_view boardId, std::string_view query) {
  const auto challenge = game::DailyChallenge::fromBoard(boardId);
  if (!challenge) return badBoard();
  int limit = kBoardLimit;
  if (const auto text = queryValue(query, "limit")) {
    const auto n = number(*text, kBoardLimit);
    if (!n || *n < 1)
      return Reply::error(http::status::bad_request,
                          "limit is a number from 1 to " + std::to_string(kBoardLimit));
    limit = static_cast<int>(*n);
  }
  std::optional<std::int64_t> around;
  if (const auto text = queryValue(query, "around")) {
    around = number(*text, INT64_MAX);
    if (!around) return Reply::error(http::status::bad_request, "around is a player id");
  }
  const BoardView view = storage_.board(challenge->board(), limit, around);
  nlohmann::json entries = nlohmann::json::array();
  for (const auto& e : view.entries)
    entries.push_back({{"rank", e.rank},
                       {"player", e.player},
                       {"name", e.shownName()},
                       {"score", e.score},
                       {"run", e.run}});
  return Reply::json(http::status::ok,
                     {{"board", challenge->board()}, {"count", view.count}, {"entries", entries}});
}

}  // namespace server
