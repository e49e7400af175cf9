/*
 * Turns calls into HTTP requests and answers into plain structs. The builders start from request()
 * and then adjust headers, body or timeout. The readers first pass expect(), which sorts out
 * failed exchanges and error statuses, then parse without exceptions and take fields through
 * helpers that turn a missing or mistyped value into a default. Ids that come back from the server
 * are held to plainId() before they are handed out, because later calls paste them into URL paths
 * unescaped.
 */
#include "online/BoardApi.hpp"

#include <cctype>
#include <nlohmann/json.hpp>

namespace game {
namespace {

using json = nlohmann::json;

// Accept must stay the last header added here: replay() replaces it by position.
platform::HttpRequest request(const std::string& method, std::string url) {
  platform::HttpRequest r;
  r.method = method;
  r.url = std::move(url);
  r.timeoutSeconds = BoardApi::kTimeout;
  r.headers.emplace_back("Accept", "application/json");
  return r;
}

void bearer(platform::HttpRequest& r, const BoardApi::Player& who) {
  r.headers.emplace_back("Authorization", "Bearer " + who.token);
}

// The body as a JSON object, or a discarded value.
json object(const platform::HttpResponse& r) {
  // With exceptions off, malformed text yields a discarded value instead of a throw. Arrays and
  // bare numbers are turned into the same value, so callers have one failure to test for.
  json j = json::parse(r.body, nullptr, false);
  return j.is_object() ? j : json(json::value_t::discarded);
}

// An id may come as a number or a string.
std::optional<std::string> idOf(const json& j) {
  if (j.is_string()) return j.get<std::string>();
  // 42 and "42" both give "42"; a fraction such as 4.5 is no id.
  if (j.is_number_integer()) return std::to_string(j.get<std::int64_t>());
  return std::nullopt;
}

std::int64_t integer(const json& j, const char* key) {
  auto it = j.find(key);
  // A missing key, a string or a fraction reads as 0, so callers cannot tell those from a real 0.
  return it != j.end() && it->is_number_integer() ? it->get<std::int64_t>() : 0;
}

std::string text(const json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Only printable ASCII of a server's text reaches the screen.
std::string printable(std::string s, std::size_t max = 80) {
  // Bytes from 0x80 up fail one of the two comparisons whether char is signed or not, so an
  // accented letter in UTF-8 vanishes whole rather than leaving half a character.
  std::string out;
  for (char c : s)
    if (c >= 0x20 && c < 0x7f) out += c;
  // The dots count towards max: with 16, a text of 20 characters keeps 13 and gains three. max
  // must be at least 3, or the subtraction wraps.
  if (out.size() > max) out = out.substr(0, max - 3) + "...";
  return out;
}

// error is written only on failure; a status outside the successful ones takes its text from the
// answer's body where it has one.
bool expect(const platform::HttpResponse& r, std::string& error) {
  if (!r.answered()) {
    error = r.error.empty() ? "no answer" : r.error;
    return false;
  }
  if (!r.ok()) {
    error = BoardApi::errorText(r);
    return false;
  }
  return true;
}

}  // namespace

bool BoardApi::plainId(const std::string& s) {
  // Empty fails too, so a field that text() could not read is refused by this same check.
  // Characters such as '/', '?' and '&' fail below, which keeps an id from changing the URL it is
  // put into.
  if (s.empty() || s.size() > 128) return false;
  for (char c : s)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return false;
  return true;
}

// No bearer header: the token does not exist until readPlayer() takes it from this request's
// answer.
platform::HttpRequest BoardApi::newPlayer(const std::string& server) {
  platform::HttpRequest r = request("POST", server + "/api/v1/players");
  r.body = "{}";
  return r;
}

platform::HttpRequest BoardApi::rename(const std::string& server, const Player& who,
                                       const std::string& name) {
  platform::HttpRequest r = request("PUT", server + "/api/v1/players/" + who.id + "/name");
  bearer(r, who);
  // dump() escapes quotes and control characters in the name, but throws on text that is not valid
  // UTF-8.
  r.body = json{{"name", name}}.dump();
  return r;
}

platform::HttpRequest BoardApi::daily(const std::string& server) {
  return request("GET", server + "/api/v1/daily");
}

platform::HttpRequest BoardApi::submit(const std::string& server, const Player& who,
                                       const std::string& board, std::int64_t score,
                                       std::string replay) {
  // board goes into the path as it stands, so it must already satisfy plainId(), as the one from
  // readDaily() does.
  platform::HttpRequest r = request("POST", server + "/api/v1/boards/" + board + "/runs");
  bearer(r, who);
  // The body is the raw replay, so the score travels beside it in a header.
  r.headers.emplace_back("X-Claimed-Score", std::to_string(score));
  r.contentType = "application/octet-stream";
  r.body = std::move(replay);
  r.timeoutSeconds = kUploadTimeout;
  return r;
}

platform::HttpRequest BoardApi::runStatus(const std::string& server, const std::string& run,
                                          int waitSeconds) {
  if (waitSeconds <= 0) return request("GET", server + "/api/v1/runs/" + run);
  platform::HttpRequest r =
      request("GET", server + "/api/v1/runs/" + run + "?wait=" + std::to_string(waitSeconds));
  // The client must outwait the server: with a wait of 20 the timeout is 30 seconds, where the
  // plain 10 would give up before the answer was due.
  r.timeoutSeconds = kTimeout + waitSeconds;
  return r;
}

platform::HttpRequest BoardApi::board(const std::string& server, const std::string& board,
                                      int limit, const std::string& around) {
  std::string url = server + "/api/v1/boards/" + board + "?limit=" + std::to_string(limit);
  // An empty id, as before a player is registered, fails plainId() and the parameter is left out;
  // the board is still asked for.
  if (plainId(around)) url += "&around=" + around;
  return request("GET", std::move(url));
}

platform::HttpRequest BoardApi::replay(const std::string& server, const std::string& run) {
  platform::HttpRequest r = request("GET", server + "/api/v1/runs/" + run + "/replay");
  // Overwrites the Accept value set by request(), since the answer is bytes and not JSON; adding
  // another header before this line would change the wrong one.
  r.headers.back().second = "application/octet-stream";
  r.timeoutSeconds = kUploadTimeout;
  return r;
}

// Takes the most specific text there is: the transport's error, then the server's own message,
// then words for the status. A message with nothing printable in it counts as absent, so a bare
// 503 reads "server error 503".
std::string BoardApi::errorText(const platform::HttpResponse& r) {
  if (!r.answered()) return r.error.empty() ? "no answer" : r.error;
  const json j = object(r);
  if (!j.is_discarded()) {
    const std::string e = printable(text(j, "error"));
    if (!e.empty()) return e;
  }
  switch (r.status) {
    case 401:
      return "not signed in";
    case 404:
      return "not found";
    case 410:
      return "This run is no longer kept";
    case 413:
      return "run too large";
    case 429:
      return "too many requests";
    default:
      return "server error " + std::to_string(r.status);
  }
}

std::optional<BoardApi::Player> BoardApi::readPlayer(const platform::HttpResponse& r,
                                                     std::string& error) {
  if (!expect(r, error)) return std::nullopt;
  const json j = object(r);
  if (j.is_discarded()) return error = "bad answer", std::nullopt;
  Player p;
  // j is const, and operator[] on a const json needs the key to exist, hence contains() first. A
  // missing id leaves p.id empty for the check below to refuse.
  if (auto id = j.contains("id") ? idOf(j["id"]) : std::nullopt) p.id = *id;
  p.token = text(j, "token");
  // The token is held to the id's alphabet as well, so it cannot break the Authorization header it
  // is later put into.
  if (!plainId(p.id) || !plainId(p.token)) return error = "bad answer", std::nullopt;
  return p;
}

std::optional<std::string> BoardApi::readSubmitted(const platform::HttpResponse& r,
                                                   std::string& error) {
  if (!expect(r, error)) return std::nullopt;
  const json j = object(r);
  std::optional<std::string> run =
      !j.is_discarded() && j.contains("run") ? idOf(j["run"]) : std::nullopt;
  // One test covers a bad body, a missing run and an id unfit for a URL; {"run": 42} passes as
  // "42".
  if (!run || !plainId(*run)) return error = "bad answer", std::nullopt;
  return run;
}

std::optional<BoardApi::RunStatus> BoardApi::readRunStatus(const platform::HttpResponse& r,
                                                           std::string& error) {
  if (!expect(r, error)) return std::nullopt;
  std::optional<RunStatus> s = RunStatus::fromJson(r.body);
  if (!s) return error = "bad answer", std::nullopt;
  // The reason is the server's text, so it is cut to printable characters here like the error
  // messages.
  if (s->reason) s->reason = printable(*s->reason);
  return s;
}

std::optional<BoardApi::Board> BoardApi::readBoard(const platform::HttpResponse& r,
                                                   std::string& error) {
  if (!expect(r, error)) return std::nullopt;
  const json j = object(r);
  // Without an entries array the whole answer is refused; an empty array is a valid board with no
  // rows.
  if (j.is_discarded() || !j.contains("entries") || !j["entries"].is_array())
    return error = "bad answer", std::nullopt;
  Board b;
  b.count = integer(j, "count");
  for (const json& e : j["entries"]) {
    // A damaged row costs just itself, not the board.
    if (!e.is_object()) continue;
    Entry entry;
    entry.rank = integer(e, "rank");
    entry.name = printable(text(e, "name"), 16);
    entry.score = integer(e, "score");
    // An unusable run or player id leaves the field empty and keeps the row, so its name and score
    // still show.
    if (auto run = e.contains("run") ? idOf(e["run"]) : std::nullopt; run && plainId(*run))
      entry.run = *run;
    if (auto who = e.contains("player") ? idOf(e["player"]) : std::nullopt; who && plainId(*who))
      entry.player = *who;
    b.entries.push_back(std::move(entry));
  }
  return b;
}

std::optional<BoardApi::Daily> BoardApi::readDaily(const platform::HttpResponse& r,
                                                   std::string& error) {
  if (!expect(r, error)) return std::nullopt;
  const json j = object(r);
  if (j.is_discarded()) return error = "bad answer", std::nullopt;
  Daily d{text(j, "board"), text(j, "date")};
  // The board id is required because later requests are addressed with it; a missing date passes
  // as "".
  if (!plainId(d.board)) return error = "bad answer", std::nullopt;
  return d;
}

}  // namespace game
