/*
 * Keeps the queue of runs without an index: the folder's listing is the queue, and each file name
 * carries the board, score and hash. Adding builds that name and writes the bytes under it;
 * listing parses the names back and orders them by file time. Reading and removing put the key
 * through the same parser first, so only a name of this form is joined to the folder path.
 */
#include "online/Outbox.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <span>
#include <system_error>

#include "platform/core/Log.hpp"
#include "platform/storage/FileStore.hpp"

namespace game {
namespace {

// FNV-1a, 64 bits: a name for the bytes, not a defence against anyone.
std::uint64_t fingerprint(const std::string& bytes) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 0x100000001b3ull;
  }
  return h;
}

bool boardName(std::string_view s) {
  if (s.empty() || s.size() > 64) return false;
  for (char c : s)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') return false;
  return true;
}

}  // namespace

std::string Outbox::keyFor(const std::string& board, std::int64_t score, const std::string& bytes) {
  // Sixteen digits and the terminator; the zero padding keeps the fixed width parseKey() insists
  // on, even for a small hash.
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(fingerprint(bytes)));
  return board + "_" + std::to_string(score) + "_" + hex + ".run";
}

std::optional<Outbox::Entry> Outbox::parseKey(const std::string& key) {
  constexpr std::string_view kSuffix = ".run";
  if (key.size() <= kSuffix.size() || key.compare(key.size() - 4, 4, kSuffix) != 0)
    return std::nullopt;
  const std::string_view stem(key.data(), key.size() - kSuffix.size());
  const std::size_t a = stem.find('_');
  const std::size_t b = stem.rfind('_');
  // For "daily-7_1200_00000000000000ff.run" a is 7, b is 12 and the stem has 29 characters,
  // leaving 29 - 12 - 1 = 16 for the hash. A single underscore makes a equal b.
  if (a == std::string_view::npos || a == b || stem.size() - b - 1 != 16) return std::nullopt;
  Entry e;
  e.key = key;
  e.board = std::string(stem.substr(0, a));
  const std::string_view score = stem.substr(a + 1, b - a - 1);
  const auto [end, ec] = std::from_chars(score.data(), score.data() + score.size(), e.score);
  // The digits must fill the whole part: "12x" stops early, and an empty or overflowing number
  // sets ec.
  if (ec != std::errc() || end != score.data() + score.size() || e.score < 0) return std::nullopt;
  if (!boardName(e.board)) return std::nullopt;
  for (char c : stem.substr(b + 1))
    if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
  return e;
}

std::optional<std::string> Outbox::add(const std::string& board, std::int64_t score,
                                       const std::string& bytes) {
  // The board and score rules match parseKey()'s, so a run stored here can be listed, read and
  // removed later.
  if (!boardName(board) || score < 0 || bytes.size() > kMaxRunBytes) {
    platform::Log::error("outbox: refused a run for board '" + board + "'");
    return std::nullopt;
  }
  const std::string key = keyFor(board, score, bytes);
  const auto data = std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  const auto r = platform::FileStore::replace(folder_ / key, data, platform::Durability::Durable);
  if (r.status == platform::FileStore::WriteStatus::Failed) {
    platform::Log::error("outbox: cannot store the run: " + r.error);
    return std::nullopt;
  }
  return key;
}

std::vector<Outbox::Entry> Outbox::list() const {
  std::vector<std::pair<std::filesystem::file_time_type, Entry>> found;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder_, ec), end; !ec && it != end;
       it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    std::optional<Entry> e = parseKey(it->path().filename().string());
    if (!e) continue;
    // An unreadable time comes back as the smallest file time, so that run sorts first instead of
    // being dropped; the next increment resets ec.
    found.emplace_back(it->last_write_time(ec), std::move(*e));
  }
  std::sort(found.begin(), found.end(), [](const auto& x, const auto& y) {
    return x.first != y.first ? x.first < y.first : x.second.key < y.second.key;
  });
  std::vector<Entry> entries;
  for (auto& [when, e] : found) entries.push_back(std::move(e));
  return entries;
}

std::optional<std::string> Outbox::bytes(const std::string& key) const {
  if (!parseKey(key)) return std::nullopt;
  const auto r = platform::FileStore::read(folder_ / key, kMaxRunBytes);
  if (r.status != platform::FileStore::ReadStatus::Ok) return std::nullopt;
  return std::string(r.bytes.begin(), r.bytes.end());
}

void Outbox::remove(const std::string& key) {
  if (!parseKey(key)) return;
  // Durable, as the run's write was: in the browser the removal then
  // reaches IndexedDB too, not only the page's memory.
  const std::string error =
      platform::FileStore::remove(folder_ / key, platform::Durability::Durable);
  // The caller is not told of a failure; a file left behind is found again by list().
  if (!error.empty()) platform::Log::error("outbox: cannot remove a sent run: " + error);
}

}  // namespace game
