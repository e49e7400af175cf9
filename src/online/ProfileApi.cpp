/*
 * Builds the requests of the synced profile's API and turns the answers into typed values. A
 * request is put together from small helpers: method and URL, the bearer token where a player is
 * known, and a JSON body. A reader goes the other way: expect() turns away a missing or failed
 * answer, object() parses the body, and the fields that matter are checked before a value is
 * handed out. ProfileSync does the sending in between, and nothing is kept here from one call to
 * the next.
 */
#include "online/ProfileApi.hpp"

#include <cctype>
#include <cstring>
#include <nlohmann/json.hpp>

#include "online/DeviceId.hpp"
#include "sync/ProfileFoldCodec.hpp"
#include "sync/ProfileOpCodec.hpp"

namespace game {
namespace {

using json = nlohmann::json;

platform::HttpRequest request(const std::string& method, std::string url) {
  platform::HttpRequest r;
  r.method = method;
  r.url = std::move(url);
  r.timeoutSeconds = BoardApi::kTimeout;
  r.headers.emplace_back("Accept", "application/json");
  return r;
}

// Redeeming and recovering go without this header: there the code in the request stands in for a
// token the device does not have yet.
platform::HttpRequest withBearer(platform::HttpRequest r, const ProfileApi::Player& who) {
  r.headers.emplace_back("Authorization", "Bearer " + who.token);
  return r;
}

std::string playerPath(const std::string& server, const ProfileApi::Player& who) {
  return server + "/api/v1/players/" + who.id;
}

// Parsing runs with exceptions off, so broken JSON comes back as a discarded value. Valid JSON
// that is not an object is turned into the same value, which leaves callers one check,
// is_discarded(), before they look up keys.
json object(const platform::HttpResponse& r) {
  json j = json::parse(r.body, nullptr, false);
  return j.is_object() ? j : json(json::value_t::discarded);
}

// The network failure is looked at first, as there is no server message to read without an answer.
// error is written on failure alone.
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

// A missing key and a value of another type both read as "", so a caller that needs the field must
// check the result itself.
std::string text(const json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// An id may come as a string or as an integer: "42" and 42 both give "42".
std::optional<std::string> idOf(const json& j, const char* key) {
  auto it = j.find(key);
  if (it == j.end()) return std::nullopt;
  if (it->is_string()) return it->get<std::string>();
  if (it->is_number_integer()) return std::to_string(it->get<std::int64_t>());
  return std::nullopt;
}

// ok is cleared on failure and never set, so one flag can cover several reads and be checked once
// at the end. The parser stores 7 as unsigned, but not -1 or 7.0, so those two fail here.
std::uint64_t count(const json& j, const char* key, bool& ok) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_number_unsigned()) {
    ok = false;
    return 0;
  }
  return it->get<std::uint64_t>();
}

// Codes and names the server gave only ever reach the screen as printable ASCII.
std::string printable(const std::string& s, std::size_t max) {
  // max limits what is kept, not what is read. The bytes of a non-ASCII character fail the range
  // test whether char is signed or not, so they are dropped one by one.
  std::string out;
  for (char c : s)
    if (c >= 0x20 && c < 0x7f && out.size() < max) out += c;
  return out;
}

json deviceBody(const std::string& device, const std::string& name) {
  json body{{"device", device}};
  if (!name.empty()) body["name"] = name;
  return body;
}

}  // namespace

// For example "ab2d-ef3g" becomes "AB2DEF3G". A character outside the alphabet, such as 0 or O,
// refuses the whole code instead of being skipped.
std::optional<std::string> ProfileApi::normalCode(const std::string& typed) {
  std::string code;
  for (char c : typed) {
    if (c == ' ' || c == '-') continue;
    const char up = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // strchr also finds the terminator of the alphabet, so a NUL in the input would pass without
    // the second test.
    if (!std::strchr(kCodeAlphabet, up) || up == '\0') return std::nullopt;
    code += up;
  }
  if (code.size() != kCodeLength) return std::nullopt;
  return code;
}

platform::HttpRequest ProfileApi::makeLink(const std::string& server, const Player& who,
                                           const std::string& device) {
  platform::HttpRequest r = withBearer(request("POST", playerPath(server, who) + "/links"), who);
  r.body = json{{"device", device}}.dump();
  return r;
}

// The normalized code consists of alphabet characters alone, so it can go into the path without
// escaping.
std::optional<platform::HttpRequest> ProfileApi::redeem(const std::string& server,
                                                        const std::string& typed,
                                                        const std::string& device,
                                                        const std::string& name) {
  const std::optional<std::string> code = normalCode(typed);
  if (!code) return std::nullopt;
  platform::HttpRequest r = request("POST", server + "/api/v1/links/" + *code);
  r.body = deviceBody(device, name).dump();
  return r;
}

// Unlike a link code, this one is neither checked nor normalized here. It travels in the body, so
// its characters cannot change the path.
platform::HttpRequest ProfileApi::recover(const std::string& server, const std::string& code,
                                          const std::string& device, const std::string& name) {
  platform::HttpRequest r = request("POST", server + "/api/v1/recover");
  json body = deviceBody(device, name);
  body["code"] = code;
  r.body = body.dump();
  return r;
}

platform::HttpRequest ProfileApi::devices(const std::string& server, const Player& who) {
  return withBearer(request("GET", playerPath(server, who) + "/devices"), who);
}

platform::HttpRequest ProfileApi::removeDevice(const std::string& server, const Player& who,
                                               const std::string& device) {
  // Only a device id the server could have given goes into the path.
  const std::string safe = DeviceId::valid(device) ? device : std::string("-");
  // An id that fails the check still makes a request, for the device "-".
  return withBearer(request("DELETE", playerPath(server, who) + "/devices/" + safe), who);
}

// since is a position in the player's log, the end of an earlier answer, or 0 to read from the
// start.
platform::HttpRequest ProfileApi::readLog(const std::string& server, const Player& who,
                                          std::uint64_t since) {
  return withBearer(
      request("GET", playerPath(server, who) + "/profile?since=" + std::to_string(since)), who);
}

// The order of ops matters to the caller: the answer holds one result per operation, matched by
// index.
platform::HttpRequest ProfileApi::append(const std::string& server, const Player& who,
                                         const std::vector<ProfileOp>& ops) {
  platform::HttpRequest r = withBearer(request("POST", playerPath(server, who) + "/profile"), who);
  r.body = ProfileOpCodec::toJson(ops);
  return r;
}

std::optional<ProfileApi::Link> ProfileApi::readLink(const platform::HttpResponse& r,
                                                     std::string& error) {
  if (!expect(r, error)) return std::nullopt;
  const json j = object(r);
  // The comma operator sets error first and then yields nullopt as the returned value. The other
  // readers use the same form.
  if (j.is_discarded()) return error = "bad answer", std::nullopt;
  Link link;
  link.code = text(j, "code");
  link.recovery = printable(text(j, "recovery"), 128);
  if (auto it = j.find("expires"); it != j.end() && it->is_number_integer())
    link.expires = it->get<std::int64_t>();
  // The code is checked but handed out as the server wrote it. A missing code reads as "" and
  // fails here on its length.
  if (!normalCode(link.code)) return error = "bad answer", std::nullopt;
  return link;
}

std::optional<ProfileApi::Joined> ProfileApi::readJoined(const platform::HttpResponse& r,
                                                         std::string& error) {
  if (!expect(r, error)) return std::nullopt;
  const json j = object(r);
  if (j.is_discarded()) return error = "bad answer", std::nullopt;
  Joined joined;
  joined.player = idOf(j, "player").value_or("");
  joined.token = text(j, "token");
  joined.device = text(j, "device");
  joined.recovery = printable(text(j, "recovery"), 128);
  // Both are required, since the id later becomes part of URL paths and the token part of a
  // header. device and recovery may stay empty.
  if (!BoardApi::plainId(joined.player) || !BoardApi::plainId(joined.token))
    return error = "bad answer", std::nullopt;
  return joined;
}

std::optional<std::vector<ProfileApi::Device>> ProfileApi::readDevices(
    const platform::HttpResponse& r, std::string& error) {
  if (!expect(r, error)) return std::nullopt;
  const json j = object(r);
  // On a const json, operator[] with a missing key is undefined behaviour, so contains() has to
  // come first.
  if (j.is_discarded() || !j.contains("devices") || !j["devices"].is_array())
    return error = "bad answer", std::nullopt;
  std::vector<Device> list;
  // An entry that is not an object or has no valid device id is left out, and the rest of the list
  // still counts.
  for (const json& d : j["devices"]) {
    if (!d.is_object()) continue;
    Device device;
    device.device = text(d, "device");
    if (!DeviceId::valid(device.device)) continue;
    device.name = printable(text(d, "name"), 32);
    if (auto it = d.find("linked"); it != d.end() && it->is_number_integer())
      device.linked = it->get<std::int64_t>();
    // The type test runs on a null default when the key is missing, so d["self"] is read only if
    // it exists.
    device.self = d.value("self", json()).is_boolean() && d["self"].get<bool>();
    list.push_back(std::move(device));
  }
  return list;
}

std::optional<ProfileApi::Log> ProfileApi::readLog(const platform::HttpResponse& r,
                                                   std::string& error) {
  if (!expect(r, error)) return std::nullopt;
  const json j = object(r);
  if (j.is_discarded() || !j.contains("ops")) return error = "bad answer", std::nullopt;
  Log log;
  bool ok = true;
  log.base = count(j, "base", ok);
  log.end = count(j, "end", ok);
  log.next = count(j, "next", ok);
  // The log's positions must not run backwards, and sequence numbers start at 1, so a next of 0
  // cannot be right.
  if (!ok || log.base > log.end || log.next == 0) return error = "bad answer", std::nullopt;
  std::string why;
  // The codec takes text, so the parsed array is written out again for it.
  auto ops = ProfileOpCodec::fromJson(j["ops"].dump(), &why);
  if (!ops) return error = "bad answer: " + why, std::nullopt;
  log.ops = std::move(*ops);
  // A missing or null snapshot is fine. One that is there but unreadable refuses the whole answer,
  // as the operations build on it.
  if (const auto it = j.find("snapshot"); it != j.end() && !it->is_null()) {
    log.snapshot = ProfileFoldCodec::fromJson(it->dump(), &why);
    if (!log.snapshot) return error = "bad answer: " + why, std::nullopt;
  }
  return log;
}

std::optional<ProfileApi::Appended> ProfileApi::readAppended(const platform::HttpResponse& r,
                                                             std::string& error) {
  if (!expect(r, error)) return std::nullopt;
  const json j = object(r);
  if (j.is_discarded() || !j.contains("results") || !j["results"].is_array())
    return error = "bad answer", std::nullopt;
  Appended a;
  bool ok = true;
  a.end = count(j, "end", ok);
  a.next = count(j, "next", ok);
  if (!ok || a.next == 0) return error = "bad answer", std::nullopt;
  // One unknown or non-string result refuses the whole answer, so the indexes never shift against
  // the operations sent. The number of results is compared in ProfileSync::push().
  for (const json& res : j["results"]) {
    const std::string s = res.is_string() ? res.get<std::string>() : "";
    if (s == "appended")
      a.results.push_back(Result::Appended);
    else if (s == "repeat")
      a.results.push_back(Result::Repeat);
    else if (s == "conflict")
      a.results.push_back(Result::Conflict);
    else if (s == "gap")
      a.results.push_back(Result::Gap);
    else if (s == "removed")
      a.results.push_back(Result::Removed);
    else
      return error = "bad answer", std::nullopt;
  }
  return a;
}

}  // namespace game
