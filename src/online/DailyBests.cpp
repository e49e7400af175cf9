/*
 * Keeps the best daily scores in a small text file of date=score lines. load() reads the file into
 * a map and skips lines that do not parse; record() goes through load(), raises one day's entry,
 * leaves old and future days out, and writes the whole file anew. Nothing is held in memory
 * between calls, so the file is the single copy of the state.
 */
#include "online/DailyBests.hpp"

#include <charconv>
#include <optional>
#include <vector>

#include "daily/DailyChallenge.hpp"
#include "platform/core/Log.hpp"
#include "platform/storage/FileStore.hpp"

namespace game {
namespace {

constexpr std::size_t kMaxFileBytes = 8192;

// Days since 1970-01-01 of a "YYYY-MM-DD" text; nullopt when it is not a date.
std::optional<std::int64_t> dayNumber(std::string_view date) {
  // A real date is needed here, so this also serves load() as the check on a line's key.
  const std::optional<DailyChallenge> day = DailyChallenge::fromDateText(date);
  if (!day) return std::nullopt;
  return day->opens() / DailyChallenge::kSecondsPerDay;
}

bool number(std::string_view s, std::int64_t& out) {
  // from_chars stops at the first character that is no digit, so without the end test "12x" would
  // pass as 12. Empty text fails through ec.
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

}  // namespace

std::map<std::string, std::int64_t> DailyBests::load(const std::filesystem::path& folder) {
  std::map<std::string, std::int64_t> bests;
  const auto r = platform::FileStore::read(folder / std::string(kFileName), kMaxFileBytes);
  if (r.status != platform::FileStore::ReadStatus::Ok) return bests;
  std::string_view text(reinterpret_cast<const char*>(r.bytes.data()), r.bytes.size());
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
    const std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    const std::size_t eq = line.find('=');
    std::int64_t score = 0;
    if (eq == std::string_view::npos || !number(line.substr(eq + 1), score) || score < 0 ||
        !dayNumber(line.substr(0, eq)))
      continue;
    // When a date stands in the file twice, the later line wins, even with a lower score.
    bests[std::string(line.substr(0, eq))] = score;
  }
  return bests;
}

std::int64_t DailyBests::record(const std::filesystem::path& folder, const std::string& today,
                                const std::string& date, std::int64_t score) {
  std::map<std::string, std::int64_t> bests = load(folder);
  // A day without an entry starts at 0 here, so a first score of 0 is also written as a line.
  std::int64_t& best = bests[date];
  if (score > best) best = score;
  const std::int64_t result = best;
  const std::int64_t now = dayNumber(today).value_or(0);
  std::string text;
  for (const auto& [day, value] : bests) {
    const std::int64_t n = dayNumber(day).value_or(0);
    // Keeps kDays days, today included: with now = 100, days 71 to 100 stay, while 70 and 101 are
    // left out.
    if (n > now || n <= now - kDays) continue;
    text += day + "=" + std::to_string(value) + "\n";
  }
  const std::vector<std::uint8_t> bytes(text.begin(), text.end());
  const auto w = platform::FileStore::replace(folder / std::string(kFileName), bytes,
                                              platform::Durability::Durable);
  if (w.status == platform::FileStore::WriteStatus::Failed)
    platform::Log::error("daily: cannot save the daily bests: " + w.error);
  return result;
}

}  // namespace game
