#pragma once

#include <box2d/b2_collision.h>
#include <box2d/b2_fixture.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

class b2World;

namespace platform {

// A uniform grid over the fixtures of a b2World, rebuilt from their current
// boxes: the ball solver's broad phase. The game's field is a few hundred
// shapes of one size in fixed columns, which a grid of about their size
// answers in a handful of cells, where Box2D's dynamic tree walks a dozen
// levels per query and keeps fattened, moved-ahead boxes.
//
// A query answers the same fixtures as a query of the world's tree followed
// by a test against each fixture's own box (b2Fixture::GetAABB), in the
// order the fixtures were listed when the grid was built (the world's body
// list, each body's fixtures, each child), so the answer does not depend on
// how the tree happens to be balanced.
//
// Units: metres. Rebuild after fixtures move, come or go; the fixtures must
// outlive the grid's use until the next rebuild.
class FixtureGrid {
 public:
  struct Entry {
    b2Fixture* fixture;
    int child;
  };

  // Takes every enabled body's fixtures as they are now.
  void rebuild(const b2World& world);

  // Appends to out each listed fixture whose own box overlaps box and for
  // which accept(fixture) holds, in listing order.
  template <typename Accept>
  void query(const b2AABB& box, Accept accept, std::vector<Entry>& out);

  // Fixtures listed at the last rebuild.
  int size() const { return static_cast<int>(items_.size()); }

 private:
  struct Item {
    b2AABB box;
    Entry entry;
  };

  int cellX(float x) const;
  int cellY(float y) const;

  std::vector<Item> items_;
  // Cell c holds items cellItems_[cellStart_[c] .. cellStart_[c + 1]).
  std::vector<std::uint32_t> cellStart_;
  std::vector<std::uint32_t> cellItems_;
  // Query number that last took each item, so an item in several cells is
  // answered once.
  std::vector<std::uint32_t> stamp_;
  std::uint32_t queryCount_ = 0;
  std::vector<std::uint32_t> found_;  // items of the query under way
  b2Vec2 origin_{0.0f, 0.0f};
  float inverseCell_ = 1.0f;  // cells per metre
  int columns_ = 0;
  int rows_ = 0;
};

template <typename Accept>
void FixtureGrid::query(const b2AABB& box, Accept accept, std::vector<Entry>& out) {
  if (items_.empty()) return;
  if (++queryCount_ == 0) {  // wrapped: no stale stamp may match
    std::fill(stamp_.begin(), stamp_.end(), 0u);
    queryCount_ = 1;
  }
  const int x0 = cellX(box.lowerBound.x), x1 = cellX(box.upperBound.x);
  const int y0 = cellY(box.lowerBound.y), y1 = cellY(box.upperBound.y);
  found_.clear();
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const std::size_t cell = static_cast<std::size_t>(y) * columns_ + x;
      for (std::uint32_t k = cellStart_[cell]; k < cellStart_[cell + 1]; ++k) {
        const std::uint32_t i = cellItems_[k];
        if (stamp_[i] == queryCount_) continue;
        stamp_[i] = queryCount_;
        if (b2TestOverlap(items_[i].box, box)) found_.push_back(i);
      }
    }
  }
  // Few, and mostly in order already: an insertion sort.
  for (std::size_t a = 1; a < found_.size(); ++a)
    for (std::size_t b = a; b > 0 && found_[b - 1] > found_[b]; --b)
      std::swap(found_[b - 1], found_[b]);
  for (std::uint32_t i : found_)
    if (accept(*items_[i].entry.fixture)) out.push_back(items_[i].entry);
}

}  // namespace platform
