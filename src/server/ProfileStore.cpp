/*
 * Keeps a player's synced profile and the devices that may write to it, with all SQL run through
 * Storage::transaction(). Devices join by a short-lived code or by a recovery code; codes and
 * tokens are stored only as SHA-256 hashes, so their plain text exists just in the returned value.
 * The profile is a log of operations in positions from base up to end, plus a snapshot that stands
 * for everything before base; append() extends the log and folds its oldest part, and read()
 * returns what a client lacks. Storage may run a transaction's body twice, so each body sets its
 * result afresh.
 */
#include "server/ProfileStore.hpp"

#include <algorithm>

#include "server/Crypto.hpp"
#include "server/SqlSession.hpp"
#include "server/StorageSql.hpp"
#include "sync/ProfileFoldCodec.hpp"
#include "sync/ProfileOpCodec.hpp"

namespace server {

namespace {

using Sql = StorageSql;
using Append = game::ProfileLog::Append;
constexpr std::size_t kTokenBytes = 16;  // as a player's first token
constexpr std::int64_t kDay = 86'400;

// A batch past the day's cap: the transaction is rolled back.
struct Refused {};

// One operation's JSON object, as the log keeps it.
std::string opText(const game::ProfileOp& op) {
  // toJson gives an array of one, [{...}], and the brackets are cut off. read() and append() rely
  // on this when they join stored texts with commas and put one pair of brackets around them.
  std::string a = game::ProfileOpCodec::toJson({op});
  return a.substr(1, a.size() - 2);
}

}  // namespace

// Spaces and dashes are skipped and do not count towards length, and small letters become
// capitals. The codes are looked up by hash, so one that is not brought to this form first would
// not match.
std::optional<std::string> ProfileStore::normalCode(std::string_view typed, std::size_t length) {
  std::string code;
  for (char c : typed) {
    if (c == ' ' || c == '-') continue;
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (kAlphabet.find(c) == std::string_view::npos) return std::nullopt;
    // Checked before adding, so an overlong input stops at its first extra character.
    if (code.size() == length) return std::nullopt;
    code += c;
  }
  if (code.size() != length) return std::nullopt;
  return code;
}

std::string ProfileStore::randomCode(std::size_t length) const {
  // Bytes below the largest multiple of the alphabet's size, so every
  // character is as likely.
  const std::size_t n = kAlphabet.size();
  // With an alphabet of 30 this is 240: bytes 240 to 255 are thrown away, since keeping them would
  // make the first 16 characters likelier than the rest.
  const std::size_t below = 256 / n * n;
  std::string code;
  // Goes round again when discarded bytes leave the code short.
  while (code.size() < length) {
    const std::string hex = Crypto::randomHex(length * 2);
    for (std::size_t i = 0; i + 1 < hex.size() && code.size() < length; i += 2) {
      const auto byte = static_cast<std::size_t>(std::stoul(hex.substr(i, 2), nullptr, 16));
      if (byte < below) code += kAlphabet[byte % n];
    }
  }
  return code;
}

bool ProfileStore::claimDevice(const TokenOwner& owner, const std::string& tokenHash,
                               const std::string& device, std::int64_t now) {
  // A token already bound is only compared, without touching the database.
  if (!owner.device.empty()) return owner.device == device;
  bool mine = false;
  storage_.transaction(true, [&](SqlSession& db) {
    db.run(Sql::BindFirstToken, {owner.player, device, now, tokenHash});
    db.run(Sql::MarkBound, {owner.player, tokenHash});
    // Bound now, or by this token's own request a moment ago; another
    // device's id stays that device's.
    const auto r = db.run(Sql::DeviceToken, {owner.player, device});
    mine = !r.empty() && !r.null(0, 0) && r.text(0, 0) == tokenHash;
  });
  return mine;
}

ProfileStore::Code ProfileStore::makeCode(std::int64_t player, std::int64_t now) {
  Code out;
  storage_.transaction(true, [&](SqlSession& db) {
    out = {};
    db.run(Sql::DropCodes, {player, now});
    out.expires = now + limits_.codeSeconds;
    // A code another player holds now is drawn again.
    do out.code = randomCode(kCodeLength);
    while (db.run(Sql::InsertCode, {Crypto::sha256Hex(out.code), player, out.expires}).changed ==
           0);
    const std::string recovery = randomCode(kRecoveryLength);
    // The recovery code is handed out only if its hash was stored just now. A player who has one
    // already gets none here, and the fresh draw is forgotten.
    if (db.run(Sql::SetFirstRecovery, {player, Crypto::sha256Hex(recovery)}).changed == 1)
      out.recovery = recovery;
  });
  return out;
}

std::optional<ProfileStore::Linked> ProfileStore::redeem(const std::string& code,
                                                         const std::string& device,
                                                         const std::string& name,
                                                         std::int64_t now) {
  std::optional<Linked> out;
  storage_.transaction(true, [&](SqlSession& db) {
    out.reset();
    const auto r = db.run(Sql::TakeCode, {Crypto::sha256Hex(code)});
    // Taken either way: a used or an expired code is gone.
    if (r.empty() || r.integer(0, 1) <= now) return;
    Linked l{r.integer(0, 0), Crypto::randomHex(kTokenBytes), std::nullopt};
    db.run(Sql::UpsertDevice, {l.player, device, Crypto::sha256Hex(l.token), name, now});
    out = std::move(l);
  });
  return out;
}

std::optional<ProfileStore::Linked> ProfileStore::recover(const std::string& code,
                                                          const std::string& device,
                                                          const std::string& name,
                                                          std::int64_t now) {
  std::optional<Linked> out;
  storage_.transaction(true, [&](SqlSession& db) {
    out.reset();
    const std::string fresh = randomCode(kRecoveryLength);
    // Swaps the old hash for the fresh one in a single statement, so a recovery code works once.
    // The new code goes back with the token, as it cannot be read from the database later.
    const auto r = db.run(Sql::TakeRecovery, {Crypto::sha256Hex(code), Crypto::sha256Hex(fresh)});
    if (r.empty()) return;
    Linked l{r.integer(0, 0), Crypto::randomHex(kTokenBytes), fresh};
    db.run(Sql::UpsertDevice, {l.player, device, Crypto::sha256Hex(l.token), name, now});
    out = std::move(l);
  });
  return out;
}

std::vector<ProfileStore::Device> ProfileStore::devices(std::int64_t player) {
  std::vector<Device> out;
  storage_.transaction(false, [&](SqlSession& db) {
    out.clear();
    const auto r = db.run(Sql::DeviceList, {player});
    for (std::size_t i = 0; i < r.rows.size(); ++i)
      out.push_back({r.text(i, 0), r.text(i, 1), r.integer(i, 2)});
  });
  return out;
}

bool ProfileStore::removeDevice(std::int64_t player, const std::string& device, std::int64_t now) {
  bool removed = false;
  storage_.transaction(true, [&](SqlSession& db) {
    removed = db.run(Sql::RemoveDevice, {player, device, now}).changed == 1;
  });
  return removed;
}

ProfileStore::Read ProfileStore::read(std::int64_t player, std::int64_t since,
                                      const std::string& device) {
  Read out;
  storage_.transaction(false, [&](SqlSession& db) {
    out = {};
    const auto head = db.run(Sql::ProfileRead, {player});
    if (!head.empty()) {
      out.base = head.integer(0, 0);
      out.end = head.integer(0, 1);
      // A client behind base misses operations that are no longer in the log. With base 100 and
      // end 130, a client at 40 gets the snapshot and the operations from 100 on; one at 120 gets
      // only those from 120 on.
      if (since < out.base) out.snapshot = head.null(0, 2) ? std::string() : head.text(0, 2);
    }
    const auto ops = db.run(Sql::OpsFrom, {player, std::max(since, out.base), out.end});
    out.ops = "[";
    for (std::size_t i = 0; i < ops.rows.size(); ++i) {
      if (i) out.ops += ',';
      out.ops += ops.text(i, 0);
    }
    out.ops += ']';
    if (!device.empty()) {
      const auto seq = db.run(Sql::DeviceSeq, {player, device});
      // The sequence number this device must use for its next operation. It is left alone when the
      // device is not known.
      if (!seq.empty()) out.next = static_cast<std::uint64_t>(seq.integer(0, 0)) + 1;
    }
  });
  // A base past 0 always has a snapshot; an empty one is the fold of nothing.
  if (out.snapshot && out.snapshot->empty())
    out.snapshot = game::ProfileFoldCodec::toJson(game::ProfileFold());
  return out;
}

ProfileStore::Appended ProfileStore::append(std::int64_t player, const std::string& device,
                                            const std::vector<game::ProfileOp>& ops,
                                            std::int64_t now) {
  // Checked for the whole batch before the transaction, so one oversized operation means that none
  // is stored.
  for (const game::ProfileOp& op : ops)
    if (op.kind == game::ProfileOp::Kind::Earn && op.amount > limits_.coinsPerOp) {
      Appended refused;
      refused.refused = "an operation carries at most " + std::to_string(limits_.coinsPerOp) +
                        " coins (operation " + std::to_string(op.seq) + ")";
      refused.retryAfter = kDay - now % kDay;
      return refused;
    }
  Appended out;
  try {
    storage_.transaction(true, [&](SqlSession& db) {
      out = {};
      // Makes sure there is a row, because the cells of ProfileHead are read next without a check
      // for an empty result.
      db.run(Sql::OpenProfile, {player});
      const auto head = db.run(Sql::ProfileHead, {player});
      std::int64_t base = head.integer(0, 0);
      std::int64_t end = head.integer(0, 1);
      const std::int64_t today = now / kDay;
      // The stored count belongs to the stored day; on any other day counting starts again at 0.
      std::int64_t count = head.integer(0, 3) == today ? head.integer(0, 4) : 0;

      const auto seq = db.run(Sql::DeviceSeq, {player, device});
      if (seq.empty()) throw std::logic_error("profile append for a device the player lacks");
      std::uint64_t last = static_cast<std::uint64_t>(seq.integer(0, 0));
      const bool removed = !seq.null(0, 1);

      // The one rule, ProfileLog's, on what the database holds of the device.
      for (const game::ProfileOp& op : ops) {
        std::optional<game::ProfileOp> taken;
        // Only a number already used can have a stored operation to compare with, so new ones cost
        // no query.
        if (!removed && op.seq <= last) {
          const auto t = db.run(Sql::TakenOp, {player, device, static_cast<std::int64_t>(op.seq)});
          if (!t.empty())
            if (auto o = game::ProfileOpCodec::fromJson("[" + t.text(0, 0) + "]");
                o && o->size() == 1)
              taken = std::move(o->front());
        }
        const Append a = game::ProfileLog::decide(op, removed, last + 1, taken ? &*taken : nullptr);
        out.results.push_back(a);
        if (a != Append::Appended) continue;
        // Only operations that are really appended count, so resending a batch does not use up the
        // day. With a limit of 100 the 100th passes and the 101st throws, which rolls back the
        // whole batch, including the rows already inserted.
        if (++count > limits_.opsPerDay) {
          out = {};
          out.refused = "a player's profile takes at most " + std::to_string(limits_.opsPerDay) +
                        " operations a day";
          // Seconds until the day number changes: at now 100000 it is 86400 - 13600 = 72800.
          out.retryAfter = kDay - now % kDay;
          throw Refused{};
        }
        // end is the next free position, so the operation takes it and end moves on. last moves
        // too, so the next operation of the batch is judged against the number after this one.
        db.run(Sql::InsertOp,
               {player, end++, device, static_cast<std::int64_t>(op.seq), opText(op)});
        last = op.seq;
      }
      db.run(Sql::SetDeviceSeq, {player, device, static_cast<std::int64_t>(last)});
      db.run(Sql::SetProfileHead, {player, end, today, count});

      // slack keeps this from running on every append. With kept 500 and slack 100, base 0 and end
      // 601 give to = 101: positions 0 to 100 are folded and 500 stay, and the next fold comes
      // after 101 more.
      if (end - base > limits_.kept + limits_.slack) {
        // The oldest operations into the snapshot, so the log stays bounded.
        const std::int64_t to = end - limits_.kept;
        game::ProfileFold fold;
        // Without a stored snapshot the fold starts empty.
        if (!head.null(0, 2)) {
          std::string error;
          auto read = game::ProfileFoldCodec::fromJson(head.text(0, 2), &error);
          if (!read) throw std::runtime_error("a stored snapshot does not read: " + error);
          fold = std::move(*read);
        }
        const auto old = db.run(Sql::OpsFrom, {player, base, to});
        std::string array = "[";
        for (std::size_t i = 0; i < old.rows.size(); ++i) {
          if (i) array += ',';
          array += old.text(i, 0);
        }
        array += ']';
        std::string error;
        const auto folded = game::ProfileOpCodec::fromJson(array, &error);
        if (!folded) throw std::runtime_error("a stored operation does not read: " + error);
        fold.applyAll(*folded);
        // Snapshot and removal belong to one transaction: apart, a failure between them could lose
        // the operations or have them applied twice.
        db.run(Sql::SetSnapshot, {player, to, game::ProfileFoldCodec::toJson(fold)});
        db.run(Sql::DropOps, {player, to});
        base = to;
      }
      out.end = end;
      out.next = last + 1;
    });
  } catch (const Refused&) {
    // out says why
  }
  return out;
}

// Deletes everything in one transaction, so a failure leaves the player whole. The bests are
// gathered from the rows their own deletion returns, and the player's row goes last, after those
// kept under its id.
std::vector<std::pair<std::string, std::int64_t>> ProfileStore::deletePlayer(std::int64_t player) {
  std::vector<std::pair<std::string, std::int64_t>> bests;
  storage_.transaction(true, [&](SqlSession& db) {
    bests.clear();
    db.run(Sql::DeletePlayerInputs, {player});
    const auto r = db.run(Sql::DeletePlayerBests, {player});
    for (std::size_t i = 0; i < r.rows.size(); ++i)
      bests.emplace_back(r.text(i, 0), r.integer(i, 1));
    for (const Sql::Id id :
         {Sql::DeletePlayerRuns, Sql::DeletePlayerDevices, Sql::DeletePlayerCodes,
          Sql::DeletePlayerOps, Sql::DeletePlayerProfile, Sql::DeletePlayer})
      db.run(id, {player});
  });
  return bests;
}

}  // namespace server
