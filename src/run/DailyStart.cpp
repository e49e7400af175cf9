/*
 * Builds the profile and the record that a daily run starts from, and tells whether a given
 * profile or record matches them. Both differsFromStart() calls take the looks and the mute
 * setting out of what they are given, refuse unknown skins, build a start with those same
 * cosmetics and compare the two. Skins and muting therefore never count as a difference by
 * themselves. The answer is empty on a match and otherwise names the first difference found.
 */
#include "run/DailyStart.hpp"

#include <algorithm>
#include <sstream>
#include <vector>

#include "profile/Player.hpp"
#include "state/SkinKeys.hpp"
#include "state/StateFields.hpp"
#include "state/StatePrinter.hpp"

namespace game {
namespace {

bool knownBall(const std::string& key) {
  return std::find_if(SkinKeys::kBallKeys.begin(), SkinKeys::kBallKeys.end(),
                      [&](const char* k) { return key == k; }) != SkinKeys::kBallKeys.end();
}

bool knownTheme(const std::string& key) {
  for (const char* k :
       {SkinKeys::kColorful, SkinKeys::kWhite, SkinKeys::kBlue, SkinKeys::kRed, SkinKeys::kWood})
    if (key == k) return true;
  return false;
}

// The record's value fields, one byte string per field, in StateFields order.
struct FieldBytes {
  // Held by reference, so a copy of the visitor still fills the same list.
  std::vector<std::string>& out;
  template <typename T>
  void put(const T& v) {
    // Raw bytes make floats compare by their bits: 0.0 and -0.0 differ, while a NaN equals another
    // with the same bits.
    out.emplace_back(reinterpret_cast<const char*>(&v), sizeof v);
  }
  void operator()(std::string_view, std::int32_t& v) { put(v); }
  void operator()(std::string_view, float& v) { put(v); }
  void operator()(std::string_view, bool& v) { out.emplace_back(1, v ? '\1' : '\0'); }
  // The leading sign keeps an absent string ("-") apart from an empty one ("+") and from the text
  // "-" ("+-").
  void operator()(std::string_view, std::optional<std::string>& v) {
    out.push_back(v ? "+" + *v : "-");
  }
  template <std::size_t N>
  void operator()(std::string_view, std::array<float, N>& values) {
    out.emplace_back(reinterpret_cast<const char*>(values.data()), sizeof(float) * N);
  }
};

// Takes a copy because the visitor's calls want non-const fields, while the callers hold const
// records.
std::vector<std::string> fieldBytes(GameState g) {
  std::vector<std::string> out;
  StateFields::visit(g, FieldBytes{out});
  return out;
}

// The printed "Owner.field=value" lines of the value fields, for naming the
// one that differs.
std::vector<std::string> printedLines(const GameState& g) {
  std::ostringstream text;
  StatePrinter::print(g, text);
  std::vector<std::string> lines;
  std::string line;
  std::istringstream in(text.str());
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

}  // namespace

bool DailyCosmetics::valid() const {
  // A look that is not set passes; one that is set must be a known key.
  return (!ballTheme || knownBall(*ballTheme)) && (!squareTheme || knownTheme(*squareTheme));
}

PlayerData DailyStart::startProfile(const DailyCosmetics& cosmetics) {
  Player p;
  p.fireRate = kLoadout.fireRate;
  p.power = kLoadout.power;
  p.numberBalls = kLoadout.numberBalls;
  p.leftFireBall = kLoadout.leftFireBall;
  p.rightFireBall = kLoadout.rightFireBall;
  // What the shop asks at these levels (its price steps from the defaults).
  p.fireRateCost = 20 + 10 * (kLoadout.fireRate - 1);
  p.powerCost = 25;
  // Steps count from 5 balls: 6 balls give 10, 7 give 20.
  p.numberBallsCost = 10 * (kLoadout.numberBalls - 5);
  // The side balls count from 0, unlike the fire rate, which counts from 1: level 0 gives 20 and
  // level 2 gives 30.
  p.leftFireBallCost = 20 + 5 * kLoadout.leftFireBall;
  p.rightFireBallCost = 20 + 5 * kLoadout.rightFireBall;
  p.money = 0;
  p.highscore = 0;
  p.ballTheme = cosmetics.ballTheme;
  p.squareTheme = cosmetics.squareTheme;
  p.muted = cosmetics.muted;
  return PlayerData(p);
}

GameState DailyStart::startRecord(const DailyCosmetics& cosmetics) {
  GameState g;
  g.SceneTransition.currBall = cosmetics.ballTheme;
  g.SceneTransition.currTheme = cosmetics.squareTheme;
  g.SceneTransition.muted = cosmetics.muted;
  // Apart from the cosmetics, this is the one field set here, so a record with it false is
  // reported as different.
  g.GameManager.freeRevive = true;
  return g;
}

DailyCosmetics DailyStart::cosmeticsOf(const PlayerData& profile) {
  return {profile.ballTheme, profile.squareTheme, profile.muted};
}

DailyCosmetics DailyStart::cosmeticsOf(const GameState& record) {
  return {record.SceneTransition.currBall, record.SceneTransition.currTheme,
          record.SceneTransition.muted};
}

std::optional<std::string> DailyStart::differsFromStart(const PlayerData& profile) {
  const DailyCosmetics own = cosmeticsOf(profile);
  // This has to come before the comparison: the skins are copied into the start, so an unknown one
  // would compare equal there.
  if (!own.valid()) return std::string("ballTheme/squareTheme (not a known skin)");
  const PlayerData start = startProfile(own);
  struct Member {
    const char* name;
    std::int32_t PlayerData::*field;
  };
  static constexpr Member kMembers[] = {
      {"fireRate", &PlayerData::fireRate},
      {"power", &PlayerData::power},
      {"numberBalls", &PlayerData::numberBalls},
      {"powerCost", &PlayerData::powerCost},
      {"fireRateCost", &PlayerData::fireRateCost},
      {"numberBallsCost", &PlayerData::numberBallsCost},
      {"leftFireBall", &PlayerData::leftFireBall},
      {"rightFireBall", &PlayerData::rightFireBall},
      {"leftFireBallCost", &PlayerData::leftFireBallCost},
      {"rightFireBallCost", &PlayerData::rightFireBallCost},
      {"money", &PlayerData::money},
      {"highscore", &PlayerData::highscore},
  };
  // When several numbers differ, the table's order decides which one is named.
  for (const Member& m : kMembers)
    if (profile.*m.field != start.*m.field)
      return std::string(m.name) + "=" + std::to_string(profile.*m.field) + " (the board's " +
             std::to_string(start.*m.field) + ")";
  if (!(profile == start)) return std::string("profile");  // a member added without a row here
  return std::nullopt;
}

std::optional<std::string> DailyStart::differsFromStart(const GameState& record) {
  const DailyCosmetics own = cosmeticsOf(record);
  if (!own.valid()) return std::string("SceneTransition.currBall/currTheme (not a known skin)");
  const GameState start = startRecord(own);
  if (fieldBytes(record) == fieldBytes(start)) return std::nullopt;
  // Name the first printed field that differs; bits the print hides (a
  // float's last digits) still differ, said as such.
  const std::vector<std::string> a = printedLines(record), b = printedLines(start);
  // Lines "A.x=3" and "A.x=5" give "A.x=3 (the board's 5)". Without an '=', find() answers npos,
  // which plus 1 wraps to 0, so the whole line is shown.
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
    if (a[i] != b[i]) return a[i] + " (the board's " + b[i].substr(b[i].find('=') + 1) + ")";
  return std::string("a value field's bits");
}

}  // namespace game
