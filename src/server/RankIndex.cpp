/*
 * Keeps one board in two structures that must agree: a tree ordered by score and run, which
 * answers ranks and positions, and a hash map from each player to their key in that tree. A change
 * goes through the map first, because the key stored there is what finds the tree entry to erase.
 * Loading offers the bests one by one, so their order does not matter.
 */
#include "server/RankIndex.hpp"

namespace server {

bool RankIndex::offer(const Best& b) {
  const Key key{b.score, b.run};
  const auto [it, fresh] = players_.try_emplace(b.player, key);
  if (!fresh) {
    // An equal key is not before itself, so hearing the same run twice stops here.
    if (!Before()(key, it->second)) return false;
    tree_.erase(it->second);
    it->second = key;
  }
  tree_.insert({key, b.player});
  return true;
}

bool RankIndex::drop(std::int64_t player, std::int64_t run) {
  const auto it = players_.find(player);
  if (it == players_.end() || it->second.run != run) return false;
  tree_.erase(it->second);
  players_.erase(it);
  return true;
}

void RankIndex::load(const std::vector<Best>& bests) {
  players_.reserve(players_.size() + bests.size());
  for (const Best& b : bests) offer(b);
}

std::optional<RankIndex::Best> RankIndex::best(std::int64_t player) const {
  const auto it = players_.find(player);
  if (it == players_.end()) return std::nullopt;
  return Best{player, it->second.score, it->second.run};
}

std::int64_t RankIndex::rankOf(std::int64_t player, std::int64_t score, std::int64_t run) const {
  const Key key{score, run};
  auto better = static_cast<std::int64_t>(tree_.order_of_key(key));
  // The player's own best never counts against a run of theirs.
  const auto own = players_.find(player);
  // The count takes in the player's own entry when it beats this run. With own best 90, another
  // player's 80 and a run of 70, two keys come before, one is taken off, and the rank is 2.
  if (own != players_.end() && Before()(own->second, key)) --better;
  return better + 1;
}

void RankIndex::range(std::int64_t from, std::int64_t limit,
                      const std::function<void(const Best&)>& f) const {
  if (from < 0 || from >= size()) return;
  auto it = tree_.find_by_order(static_cast<std::size_t>(from));
  for (std::int64_t n = 0; n < limit && it != tree_.end(); ++n, ++it)
    f({it->second, it->first.score, it->first.run});
}

}  // namespace server
