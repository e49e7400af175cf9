/*
 * Reads and writes the player's file, a short text of "key=value" lines, and makes up a name for a
 * player without one. Loading judges each line by itself, so a bad one costs only its own value,
 * and then drops an id or token that lacks its partner. Saving writes the pair under the same
 * condition, while the name stands alone.
 */
#include "online/PlayerIdentity.hpp"

#include <cctype>
#include <random>
#include <vector>

#include "daily/PlayerName.hpp"
#include "platform/core/Log.hpp"
#include "platform/storage/FileStore.hpp"

namespace game {
namespace {

// Ample for the pair: at 256 characters each, the id and token lines take 260 + 263 = 523 bytes.
constexpr std::size_t kMaxFileBytes = 4096;

// Ids and tokens are the server's: letters, digits, '-' and '_'.
bool plainToken(std::string_view s) {
  if (s.empty() || s.size() > 256) return false;
  for (char c : s)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return false;
  return true;
}

}  // namespace

PlayerIdentity PlayerIdentity::load(const std::filesystem::path& folder) {
  PlayerIdentity identity;
  const auto r = platform::FileStore::read(folder / std::string(kFileName), kMaxFileBytes);
  if (r.status == platform::FileStore::ReadStatus::Missing) return identity;
  if (r.status != platform::FileStore::ReadStatus::Ok) {
    platform::Log::error("online: cannot read the player file: " + r.error);
    return identity;
  }
  std::string_view text(reinterpret_cast<const char*>(r.bytes.data()), r.bytes.size());
  bool damaged = false;
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    if (line.empty()) continue;
    // Splits at the first '=', so a later one belongs to the value. Without any, the whole line is
    // the key and the value is empty, which an id or token refuses.
    const std::size_t eq = line.find('=');
    const std::string_view key = line.substr(0, eq);
    const std::string_view value = eq == std::string_view::npos ? "" : line.substr(eq + 1);
    if (key == "id" && plainToken(value))
      identity.id = value;
    else if (key == "token" && plainToken(value))
      identity.token = value;
    else if (key == "name" && !PlayerName::problem(value))
      identity.name = value;
    else
      damaged = true;
  }
  // Half a pair cannot identify the player, so both go; the name is kept, as it may exist before
  // registration.
  if (!identity.registered()) identity.id.clear(), identity.token.clear();
  // Never the line itself: it may hold the token.
  if (damaged) platform::Log::error("online: ignored a damaged line in the player file");
  return identity;
}

bool PlayerIdentity::save(const std::filesystem::path& folder, const PlayerIdentity& identity) {
  std::string text;
  // With neither pair nor name the file is written empty, which load() reads back as an empty
  // identity.
  if (identity.registered()) text += "id=" + identity.id + "\ntoken=" + identity.token + "\n";
  if (!identity.name.empty()) text += "name=" + identity.name + "\n";
  const std::vector<std::uint8_t> bytes(text.begin(), text.end());
  const std::filesystem::path path = folder / std::string(kFileName);
  // The token is a password: the owner's eyes only, from the file's first byte.
  const auto r = platform::FileStore::replace(path, bytes, platform::Durability::Durable,
                                              platform::FileStore::Access::Private);
  if (r.status == platform::FileStore::WriteStatus::Failed) {
    platform::Log::error("online: cannot save the player file: " + r.error);
    return false;
  }
  return true;
}

std::string PlayerIdentity::defaultName() {
  // Letters and digits that cannot be mistaken for each other.
  static constexpr char kChars[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  std::random_device device;
  // Both bounds are inclusive: the array holds 32 characters and a terminator, so 33 - 2 = 31 is
  // the last usable index. Four draws give 32^4 = 1,048,576 names, so two players can get the same
  // one.
  std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof kChars) - 2);
  std::string name = "Player ";
  for (int i = 0; i < 4; ++i) name += kChars[pick(device)];
  return name;
}

}  // namespace game
