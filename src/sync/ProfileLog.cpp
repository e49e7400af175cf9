#include "sync/ProfileLog.hpp"

#include <algorithm>

namespace game {

std::uint64_t ProfileLog::next(const std::string& device) const {
  auto it = last_.find(device);
  return (it == last_.end() ? 0 : it->second) + 1;
}

ProfileLog::Append ProfileLog::append(const ProfileOp& op) {
  if (removed_.contains(op.device)) return Append::Removed;
  const std::uint64_t want = next(op.device);
  if (op.seq == want) {
    tail_.push_back(op);
    last_[op.device] = op.seq;
    return Append::Appended;
  }
  if (op.seq > want) return Append::Gap;
  // Already taken: the same operation is a repeat; one compacted away can no
  // longer be compared and counts as a repeat too.
  auto it = std::find_if(tail_.begin(), tail_.end(), [&](const ProfileOp& o) {
    return o.device == op.device && o.seq == op.seq;
  });
  return it == tail_.end() || *it == op ? Append::Repeat : Append::Conflict;
}

std::vector<ProfileOp> ProfileLog::since(std::uint64_t from) const {
  from = std::max(from, base_);
  if (from >= end()) return {};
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
  ProfileFold fold = snapshot_;
  fold.applyAll(tail_);
  return fold.profile();
}

}  // namespace game
