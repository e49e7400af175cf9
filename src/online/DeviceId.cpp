/*
 * Gives the device the same id from one start to the next: a valid stored id wins, and a new one
 * is made when the file is absent or its content is no id. A new id is returned only after the
 * write has not failed.
 */
#include "online/DeviceId.hpp"

#include <cstdio>
#include <random>
#include <vector>

#include "platform/core/Log.hpp"
#include "platform/storage/FileStore.hpp"

namespace game {

bool DeviceId::valid(std::string_view id) {
  if (id.empty() || id.size() > 64) return false;
  // Uppercase digits are refused, so an id has one spelling.
  for (char c : id)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

std::optional<std::string> DeviceId::loadOrMake(const std::filesystem::path& folder) {
  const std::filesystem::path path = folder / std::string(kFileName);
  const auto r = platform::FileStore::read(path, 256);
  if (r.status == platform::FileStore::ReadStatus::Ok) {
    std::string id(r.bytes.begin(), r.bytes.end());
    while (!id.empty() && (id.back() == '\n' || id.back() == '\r')) id.pop_back();
    if (valid(id)) return id;
    platform::Log::error("sync: the device file is damaged; this device takes a new id");
  } else if (r.status == platform::FileStore::ReadStatus::Failed) {
    // The file may still hold a good id, so a failed read must not lead to a new one being written
    // over it.
    platform::Log::error("sync: cannot read the device file: " + r.error);
    return std::nullopt;
  }
  std::random_device random;
  const unsigned long long hi = random(), lo = random();
  char hex[17];
  // Two 32-bit draws give eight digits apiece, padded with zeros: 0xab becomes 000000ab. The masks
  // keep that width where unsigned int is wider, and the buffer holds 16 digits and the
  // terminator.
  std::snprintf(hex, sizeof hex, "%08llx%08llx", hi & 0xffffffffull, lo & 0xffffffffull);
  const std::string id = hex;
  const std::string line = id + "\n";
  const std::vector<std::uint8_t> bytes(line.begin(), line.end());
  // Stored before it is handed out: an id used but then lost would make this device look like
  // another at the next start.
  const auto w = platform::FileStore::replace(path, bytes, platform::Durability::Durable);
  if (w.status == platform::FileStore::WriteStatus::Failed) {
    platform::Log::error("sync: cannot store the device file: " + w.error);
    return std::nullopt;
  }
  return id;
}

}  // namespace game
