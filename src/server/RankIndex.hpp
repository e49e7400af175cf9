#pragma once

#include <cstdint>
#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

#include "server/Storage.hpp"

namespace server {

// One board's players in board order, in memory: each player's best
// verified run, best score first, ties to the earlier run (the lower id).
// An order-statistic tree (a red-black tree whose nodes count their
// subtree), so a rank, the n-th entry and an update each take O(log n) in
// the players. Not thread-safe: BoardIndexes guards it.
class RankIndex {
 public:
  using Best = BoardBest;

  // Takes a run as the player's best if it beats the one held; false when
  // it changed nothing (a worse or the same run, heard twice).
  bool offer(const Best& best);
  // Forgets the player's best if it is this run (a run that lost its place,
  // such as a copy found after it was verified); false when it was not.
  bool drop(std::int64_t player, std::int64_t run);
  // Many bests at once (a board read from the database), any order.
  void load(const std::vector<Best>& bests);

  std::int64_t size() const { return static_cast<std::int64_t>(tree_.size()); }
  // The player's best, if any.
  std::optional<Best> best(std::int64_t player) const;
  // 1 + the other players whose best beats (score, run): the rank a run
  // of this player's with that score would have.
  std::int64_t rankOf(std::int64_t player, std::int64_t score, std::int64_t run) const;
  // Up to `limit` entries from 0-based position `from`, in board order.
  void range(std::int64_t from, std::int64_t limit,
             const std::function<void(const Best&)>& f) const;

 private:
  struct Key {
    std::int64_t score;
    std::int64_t run;
  };
  struct Before {
    bool operator()(const Key& a, const Key& b) const {
      return a.score != b.score ? a.score > b.score : a.run < b.run;
    }
  };
  using Tree = __gnu_pbds::tree<Key, std::int64_t, Before, __gnu_pbds::rb_tree_tag,
                                __gnu_pbds::tree_order_statistics_node_update>;

  Tree tree_;                                      // (score, run) -> player
  std::unordered_map<std::int64_t, Key> players_;  // player -> the key in tree_
};

}  // namespace server
