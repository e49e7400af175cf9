#include "daily/DailyChallenge.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <vector>

#include "profile/Player.hpp"
#include "state/SkinKeys.hpp"
#include "state/StateFields.hpp"
#include "state/StatePrinter.hpp"

namespace game {
namespace {

bool leapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int y, int m) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && leapYear(y) ? 29 : kDays[m - 1];
}

// Days from 1970-01-01 to the civil date (proleptic Gregorian), after Howard
// Hinnant's days_from_civil; exact for every year this class takes.
std::int64_t daysFromCivil(int y, int m, int d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// The inverse: the civil date of a day count from 1970-01-01.
void civilFromDays(std::int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

// ASCII digits only, at least one; the caller fixes how many.
bool digits(std::string_view text, int& out) {
  out = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    out = out * 10 + (c - '0');
  }
  return !text.empty();
}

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
  std::vector<std::string>& out;
  template <typename T>
  void put(const T& v) {
    out.emplace_back(reinterpret_cast<const char*>(&v), sizeof v);
  }
  void operator()(std::string_view, std::int32_t& v) { put(v); }
  void operator()(std::string_view, float& v) { put(v); }
  void operator()(std::string_view, bool& v) { out.emplace_back(1, v ? '\1' : '\0'); }
  void operator()(std::string_view, std::optional<std::string>& v) {
    out.push_back(v ? "+" + *v : "-");
  }
  template <std::size_t N>
  void operator()(std::string_view, std::array<float, N>& values) {
    out.emplace_back(reinterpret_cast<const char*>(values.data()), sizeof(float) * N);
  }
};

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
  return (!ballTheme || knownBall(*ballTheme)) && (!squareTheme || knownTheme(*squareTheme));
}

std::optional<DailyChallenge> DailyChallenge::fromDate(int year, int month, int day) {
  if (year < kFirstYear || year > kLastYear || month < 1 || month > 12 || day < 1 ||
      day > daysInMonth(year, month))
    return std::nullopt;
  return DailyChallenge(year, month, day);
}

std::optional<DailyChallenge> DailyChallenge::fromDateText(std::string_view text) {
  int y = 0, m = 0, d = 0;
  if (text.size() != 10 || text[4] != '-' || text[7] != '-' || !digits(text.substr(0, 4), y) ||
      !digits(text.substr(5, 2), m) || !digits(text.substr(8, 2), d))
    return std::nullopt;
  return fromDate(y, m, d);
}

std::optional<DailyChallenge> DailyChallenge::fromBoard(std::string_view board) {
  if (board.substr(0, kBoardPrefix.size()) != kBoardPrefix) return std::nullopt;
  return fromDateText(board.substr(kBoardPrefix.size()));
}

DailyChallenge DailyChallenge::atUnixTime(std::int64_t unixSeconds) {
  constexpr std::int64_t kFirst = 0;  // 1970-01-01
  const std::int64_t last = daysFromCivil(kLastYear, 12, 31);
  // Floor division: a second before 1970 belongs to no board, clamped.
  std::int64_t days = unixSeconds / kSecondsPerDay - (unixSeconds % kSecondsPerDay < 0);
  days = std::clamp(days, kFirst, last);
  int y = 0, m = 0, d = 0;
  civilFromDays(days, y, m, d);
  return DailyChallenge(y, m, d);
}

DailyChallenge DailyChallenge::today() {
  const auto now = std::chrono::system_clock::now();
  return atUnixTime(
      std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count());
}

std::string DailyChallenge::date() const {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", year_, month_, day_);
  return text;
}

std::string DailyChallenge::board() const { return std::string(kBoardPrefix) + date(); }

std::uint64_t DailyChallenge::seed() const {
  std::uint64_t z = static_cast<std::uint64_t>(year_ * 10000 + month_ * 100 + day_);
  z += 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

std::int64_t DailyChallenge::opens() const {
  return daysFromCivil(year_, month_, day_) * kSecondsPerDay;
}

std::int64_t DailyChallenge::closes() const { return opens() + kSecondsPerDay + kGraceSeconds; }

PlayerData DailyChallenge::startProfile(const DailyCosmetics& cosmetics) {
  Player p;
  p.fireRate = kLoadout.fireRate;
  p.power = kLoadout.power;
  p.numberBalls = kLoadout.numberBalls;
  p.leftFireBall = kLoadout.leftFireBall;
  p.rightFireBall = kLoadout.rightFireBall;
  // What the shop asks at these levels (its price steps from the defaults).
  p.fireRateCost = 20 + 10 * (kLoadout.fireRate - 1);
  p.powerCost = 25;
  p.numberBallsCost = 10 * (kLoadout.numberBalls - 5);
  p.leftFireBallCost = 20 + 5 * kLoadout.leftFireBall;
  p.rightFireBallCost = 20 + 5 * kLoadout.rightFireBall;
  p.money = 0;
  p.highscore = 0;
  p.ballTheme = cosmetics.ballTheme;
  p.squareTheme = cosmetics.squareTheme;
  p.muted = cosmetics.muted;
  return PlayerData(p);
}

GameState DailyChallenge::startRecord(const DailyCosmetics& cosmetics) {
  GameState g;
  g.SceneTransition.currBall = cosmetics.ballTheme;
  g.SceneTransition.currTheme = cosmetics.squareTheme;
  g.SceneTransition.muted = cosmetics.muted;
  g.GameManager.freeRevive = true;
  return g;
}

DailyCosmetics DailyChallenge::cosmeticsOf(const PlayerData& profile) {
  return {profile.ballTheme, profile.squareTheme, profile.muted};
}

DailyCosmetics DailyChallenge::cosmeticsOf(const GameState& record) {
  return {record.SceneTransition.currBall, record.SceneTransition.currTheme,
          record.SceneTransition.muted};
}

std::optional<std::string> DailyChallenge::differsFromStart(const PlayerData& profile) {
  const DailyCosmetics own = cosmeticsOf(profile);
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
  for (const Member& m : kMembers)
    if (profile.*m.field != start.*m.field)
      return std::string(m.name) + "=" + std::to_string(profile.*m.field) + " (the board's " +
             std::to_string(start.*m.field) + ")";
  if (!(profile == start)) return std::string("profile");  // a member added without a row here
  return std::nullopt;
}

std::optional<std::string> DailyChallenge::differsFromStart(const GameState& record) {
  const DailyCosmetics own = cosmeticsOf(record);
  if (!own.valid()) return std::string("SceneTransition.currBall/currTheme (not a known skin)");
  const GameState start = startRecord(own);
  if (fieldBytes(record) == fieldBytes(start)) return std::nullopt;
  // Name the first printed field that differs; bits the print hides (a
  // float's last digits) still differ, said as such.
  const std::vector<std::string> a = printedLines(record), b = printedLines(start);
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
    if (a[i] != b[i]) return a[i] + " (the board's " + b[i].substr(b[i].find('=') + 1) + ")";
  return std::string("a value field's bits");
}

}  // namespace game
