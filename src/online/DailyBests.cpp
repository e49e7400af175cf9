#include "online/DailyBests.hpp"

#include <charconv>
#include <limits>
#include <vector>

#include "platform/core/Log.hpp"
#include "platform/storage/FileStore.hpp"

namespace game {
namespace {

constexpr std::size_t kMaxFileBytes = 8192;

bool number(std::string_view s, std::int64_t& out) {
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

}  // namespace

std::int64_t DailyBests::dayNumber(std::string_view d) {
  constexpr std::int64_t kNone = std::numeric_limits<std::int64_t>::min();
  std::int64_t y = 0, m = 0, day = 0;
  if (d.size() != 10 || d[4] != '-' || d[7] != '-' || !number(d.substr(0, 4), y) ||
      !number(d.substr(5, 2), m) || !number(d.substr(8, 2), day) || m < 1 || m > 12 || day < 1 ||
      day > 31)
    return kNone;
  // Days from the civil date (Howard Hinnant's algorithm).
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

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
        dayNumber(line.substr(0, eq)) == std::numeric_limits<std::int64_t>::min())
      continue;
    bests[std::string(line.substr(0, eq))] = score;
  }
  return bests;
}

std::int64_t DailyBests::record(const std::filesystem::path& folder, const std::string& today,
                                const std::string& date, std::int64_t score) {
  std::map<std::string, std::int64_t> bests = load(folder);
  std::int64_t& best = bests[date];
  if (score > best) best = score;
  const std::int64_t result = best;
  const std::int64_t now = dayNumber(today);
  std::string text;
  for (const auto& [day, value] : bests) {
    const std::int64_t n = dayNumber(day);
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
