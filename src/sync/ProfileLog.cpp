/*
 * Holds a player's operations as a snapshot plus a tail of recent ones. append() collects what the
 * log knows of the device, decide() answers from that alone, and only Appended changes the log.
 * compact() folds the oldest of the tail into the snapshot and moves base_ on by as many, so
 * positions keep their meaning.
 */
#include "sync/ProfileLog.hpp"

#include <algorithm>

namespace game {

// Read from last_, not the tail, so compaction does not restart the numbering.
std::uint64_t ProfileLog::next(const std::string& device) const {
  auto it = last_.find(device);
  return (it == last_.end() ? 0 : it->second) + 1;
}

ProfileLog::Append ProfileLog::decide(const ProfileOp& op, bool removed, std::uint64_t next,
                                      const ProfileOp* taken) {
  // Tested first, so a removed device gets this answer even for a repeat.
  if (removed) return Append::Removed;
  if (op.seq == next) return Append::Appended;
  if (op.seq > next) return Append::Gap;
  // Already taken: the same operation is a repeat; one compacted away can no
  // longer be compared and counts as a repeat too.
  return !taken || *taken == op ? Append::Repeat : Append::Conflict;
}

ProfileLog::Append ProfileLog::append(const ProfileOp& op) {
  const std::uint64_t want = next(op.device);
  const ProfileOp* taken = nullptr;
  if (op.seq < want) {
    auto it = std::find_if(tail_.begin(), tail_.end(), [&](const ProfileOp& o) {
      return o.device == op.device && o.seq == op.seq;
    });
    if (it != tail_.end()) taken = &*it;
  }
  const Append answer = decide(op, removed_.contains(op.device), want, taken);
  if (answer == Append::Appended) {
    tail_.push_back(op);
    last_[op.device] = op.seq;
  }
  return answer;
}

std::vector<ProfileOp> ProfileLog::since(std::uint64_t from) const {
  from = std::max(from, base_);
  if (from >= end()) return {};
  // With base_ 100 and 20 kept, `from` 110 skips 10 and returns the last 10.
  return {tail_.begin() + static_cast<std::ptrdiff_t>(from - base_), tail_.end()};
}

void ProfileLog::compact(std::size_t keep) {
  if (tail_.size() <= keep) return;
  const auto n = static_cast<std::ptrdiff_t>(tail_.size() - keep);
  for (auto it = tail_.begin(); it != tail_.begin() + n; ++it) snapshot_.apply(*it);
  tail_.erase(tail_.begin(), tail_.begin() + n);
  base_ += static_cast<std::uint64_t>(n);
}

SyncedProfile ProfileLog::profile() const {
  // Folds into a copy, so that the tail is not counted twice later.
  ProfileFold fold = snapshot_;
  fold.applyAll(tail_);
  return fold.profile();
}

}  // namespace game
