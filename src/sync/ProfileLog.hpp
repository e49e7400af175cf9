#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "sync/ProfileFold.hpp"
#include "sync/ProfileOp.hpp"

namespace game {

// One player's log as the server keeps it: the order in which operations
// arrived, numbered from 0, each device's in its own sequence order; the
// older part compacted into a snapshot (a ProfileFold) so the log does not
// grow for ever. Every device reads the same log and folds it the same way.
class ProfileLog {
 public:
  enum class Append {
    Appended,  // new: it now has the next position
    Repeat,    // the same operation again: nothing changes
    Conflict,  // another operation under a (device, seq) already taken: a
               // device restored from an old copy; it must number on from next()
    Gap,       // a sequence number past the next one: send the missing first
    Removed,   // the device was removed: its operations no longer count
  };

  Append append(const ProfileOp& op);
  // The one rule append() follows, for a store that keeps the log
  // elsewhere (the server's database): what an operation gets from what the
  // log holds of its device: whether it was removed, the number it must use
  // next, and the operation already under its number (nullptr when there is
  // none, or it was compacted away).
  static Append decide(const ProfileOp& op, bool removed, std::uint64_t next,
                       const ProfileOp* taken);
  // The sequence number the device must use next.
  std::uint64_t next(const std::string& device) const;
  // Its later operations are refused (removal takes effect at once).
  void removeDevice(const std::string& device) { removed_.insert(device); }

  // Positions: [0, base()) are in the snapshot, [base(), end()) are kept.
  std::uint64_t base() const { return base_; }
  std::uint64_t end() const { return base_ + tail_.size(); }
  const ProfileFold& snapshot() const { return snapshot_; }
  // The kept operations from position `from` on; a reader behind base()
  // starts again from the snapshot.
  std::vector<ProfileOp> since(std::uint64_t from) const;
  // Folds all but the last `keep` operations into the snapshot.
  void compact(std::size_t keep);

  // The profile the whole log adds up to.
  SyncedProfile profile() const;

 private:
  ProfileFold snapshot_;
  std::uint64_t base_ = 0;
  std::vector<ProfileOp> tail_;
  std::map<std::string, std::uint64_t> last_;
  std::set<std::string> removed_;
};

}  // namespace game
