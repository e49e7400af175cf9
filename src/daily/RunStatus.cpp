/*
 * Writes a run's status as JSON and reads it back. Reading is strict about one thing: the body
 * must be an object with a known status. Any other field that is missing or has the wrong type
 * falls back to zero, empty, false or nothing, so the two ends may differ in the fields they know.
 */
#include "daily/RunStatus.hpp"

#include <nlohmann/json.hpp>

namespace game {

namespace {

using json = nlohmann::json;

std::optional<std::int64_t> integer(const json& j, const char* key) {
  const auto it = j.find(key);
  // A number with a fraction, such as 1.5, counts as absent and is not rounded.
  if (it == j.end() || !it->is_number_integer()) return std::nullopt;
  return it->get<std::int64_t>();
}

std::optional<std::string> text(const json& j, const char* key) {
  const auto it = j.find(key);
  if (it == j.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

}  // namespace

std::optional<RunStatus::State> RunStatus::fromStored(std::string_view stored) {
  if (stored == "queued" || stored == "claimed") return State::Queued;
  if (stored == "verified") return State::Verified;
  if (stored == "rejected") return State::Rejected;
  return std::nullopt;
}

std::string_view RunStatus::name(State state) {
  switch (state) {
    case State::Queued:
      return "queued";
    case State::Verified:
      return "verified";
    case State::Rejected:
      return "rejected";
  }
  return "queued";
}

std::string RunStatus::toJson() const {
  // The optional fields start as null and are overwritten below when set, so every key is present
  // in the output.
  json j{{"run", run},       {"board", board},  {"status", name(state)}, {"claimed", claimed},
         {"score", nullptr}, {"rank", nullptr}, {"count", count},        {"reason", nullptr}};
  if (score) j["score"] = *score;
  if (rank) j["rank"] = *rank;
  if (reason) j["reason"] = *reason;
  j["failure"] = failure ? json(*failure) : json(nullptr);
  j["held"] = held;
  return j.dump();
}

std::optional<RunStatus> RunStatus::fromJson(std::string_view body) {
  // The false turns exceptions off: malformed text gives a discarded value, which fails the
  // is_object test.
  const json j = json::parse(body, nullptr, false);
  if (!j.is_object()) return std::nullopt;
  const auto status = text(j, "status");
  // "claimed" is read as "queued" too, for a server that sends it as stored.
  const auto state = status ? fromStored(*status) : std::nullopt;
  if (!state) return std::nullopt;
  RunStatus s;
  s.state = *state;
  s.run = integer(j, "run").value_or(0);
  s.board = text(j, "board").value_or("");
  s.claimed = integer(j, "claimed").value_or(0);
  s.score = integer(j, "score");
  s.rank = integer(j, "rank");
  s.count = integer(j, "count").value_or(0);
  s.reason = text(j, "reason");
  s.failure = text(j, "failure");
  // contains() has to come first, because operator[] on a const object requires the key to exist.
  s.held = j.contains("held") && j["held"].is_boolean() && j["held"].get<bool>();
  return s;
}

}  // namespace game
