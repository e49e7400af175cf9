#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/Storage.hpp"
#include "sync/ProfileFold.hpp"
#include "sync/ProfileLog.hpp"
#include "sync/ProfileOp.hpp"

namespace server {

// The bounds of a player's synced profile on the server.
struct ProfileLimits {
  std::int64_t opsPerDay = 2'000;  // operations appended a player a day (UTC)
  std::int64_t coinsPerOp = game::ProfileFold::kMaxCoinsPerEarn;  // coins of one run's operation
  std::int64_t kept = 1'000;       // operations kept after a compaction
  std::int64_t slack = 100;        // more than kept + slack starts a compaction
  std::int64_t codeSeconds = 600;  // a link code's life
};

// The synced profile as the database keeps it: a player's devices and their
// tokens, the link and recovery codes, and the log of operations, written
// once over both back ends (Storage::transaction). Every call is one
// transaction. Tokens and codes reach it as their SHA-256 only, except the
// codes it makes, which it answers once and stores hashed.
class ProfileStore {
 public:
  // storage must outlive this.
  ProfileStore(Storage& storage, ProfileLimits limits) : storage_(storage), limits_(limits) {}

  // The alphabet of link and recovery codes: no 0, O, 1, I or L.
  static constexpr std::string_view kAlphabet = "23456789ABCDEFGHJKMNPQRSTUVWXYZ";
  static constexpr std::size_t kCodeLength = 8;
  static constexpr std::size_t kRecoveryLength = 16;
  // A code as typed, in the alphabet's upper case with spaces and dashes
  // dropped; nothing when it holds another character or is not `length` long.
  static std::optional<std::string> normalCode(std::string_view typed, std::size_t length);

  // Makes sure the token (its hash) is the device's: true when it already
  // is, or it is the player's first token, not bound yet, and is bound to
  // the device now; false when it is another device's.
  bool claimDevice(const TokenOwner& owner, const std::string& tokenHash, const std::string& device,
                   std::int64_t now);

  struct Code {
    std::string code;  // kCodeLength characters of kAlphabet
    std::int64_t expires = 0;
    std::optional<std::string> recovery;  // the player's first link only
  };
  // A new link code for the player; the player's unused one is dropped.
  Code makeCode(std::int64_t player, std::int64_t now);

  struct Linked {
    std::int64_t player = 0;
    std::string token;
    std::optional<std::string> recovery;  // recover() only: the new code
  };
  // A device joins the player whose code it names (normalised), with a new
  // token; nothing for an unknown, used or expired code.
  std::optional<Linked> redeem(const std::string& code, const std::string& device,
                               const std::string& name, std::int64_t now);
  // The same by the player's recovery code, which is replaced.
  std::optional<Linked> recover(const std::string& code, const std::string& device,
                                const std::string& name, std::int64_t now);

  struct Device {
    std::string device, name;
    std::int64_t linked = 0;
  };
  std::vector<Device> devices(std::int64_t player);
  // The device's token stops working and its later operations are refused;
  // false when the player has no such device (or it was removed).
  bool removeDevice(std::int64_t player, const std::string& device, std::int64_t now);

  struct Read {
    std::int64_t base = 0, end = 0;
    std::optional<std::string> snapshot;  // ProfileFoldCodec's JSON; when since < base
    std::string ops;                      // ProfileOpCodec's array of [max(since, base), end)
    std::uint64_t next = 1;               // the device's next sequence number
  };
  Read read(std::int64_t player, std::int64_t since, const std::string& device);

  struct Appended {
    std::int64_t end = 0;
    std::uint64_t next = 1;
    std::vector<game::ProfileLog::Append> results;  // one per operation
    // Set when the batch was refused whole: why, and seconds to wait.
    std::optional<std::string> refused;
    std::int64_t retryAfter = 0;
  };
  // Appends the device's operations by ProfileLog's rule; a batch that
  // would pass the day's cap, or carries a run's coins past the cap, is
  // refused whole. Past kept + slack operations the oldest are folded into
  // the snapshot.
  Appended append(std::int64_t player, const std::string& device,
                  const std::vector<game::ProfileOp>& ops, std::int64_t now);

  // Everything the server holds of the player; answers the bests the
  // boards lose (the rank indexes drop them).
  std::vector<std::pair<std::string, std::int64_t>> deletePlayer(std::int64_t player);

 private:
  std::string randomCode(std::size_t length) const;

  Storage& storage_;
  ProfileLimits limits_;
};

}  // namespace server
