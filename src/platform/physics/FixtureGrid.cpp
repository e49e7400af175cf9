#include "platform/physics/FixtureGrid.hpp"

#include <box2d/b2_body.h>
#include <box2d/b2_world.h>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// About one small shape of the field (0.42 across, 0.46 apart) per cell.
constexpr float kCellSize = 0.5f;
// A world far larger than the field gets coarser cells instead of more.
constexpr int kMaxCellsPerSide = 128;

// Room for twice what is needed whenever a list must grow: the field's
// fixtures rise to a plateau in the first lines of a run, and later steps
// then rebuild without allocating.
template <typename T>
void makeRoom(std::vector<T>& v, std::size_t n) {
  if (v.capacity() < n) v.reserve(2 * n);
}

}  // namespace

void FixtureGrid::rebuild(const b2World& world) {
  items_.clear();
  b2AABB bounds;
  bool any = false;
  for (const b2Body* b = world.GetBodyList(); b; b = b->GetNext()) {
    // A disabled body has no broad-phase proxies: the tree would not answer it.
    if (!b->IsEnabled()) continue;
    for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
      for (int child = 0; child < f->GetShape()->GetChildCount(); ++child) {
        const b2AABB& box = f->GetAABB(child);
        items_.push_back({box, {const_cast<b2Fixture*>(f), child}});
        if (any) {
          bounds.Combine(box);
        } else {
          bounds = box;
          any = true;
        }
      }
    }
  }
  makeRoom(stamp_, items_.size());
  stamp_.assign(items_.size(), 0u);
  queryCount_ = 0;
  if (!any) {
    columns_ = rows_ = 0;
    return;
  }
  origin_ = bounds.lowerBound;
  const b2Vec2 extent = bounds.upperBound - bounds.lowerBound;
  const float cell = std::max(kCellSize, std::max(extent.x, extent.y) / kMaxCellsPerSide);
  inverseCell_ = 1.0f / cell;
  columns_ = std::clamp(static_cast<int>(extent.x * inverseCell_) + 1, 1, kMaxCellsPerSide + 1);
  rows_ = std::clamp(static_cast<int>(extent.y * inverseCell_) + 1, 1, kMaxCellsPerSide + 1);

  // Counting sort of the items into their cells.
  const std::size_t cells = static_cast<std::size_t>(columns_) * rows_;
  makeRoom(cellStart_, cells + 1);
  cellStart_.assign(cells + 1, 0u);
  auto eachCell = [&](const b2AABB& box, auto visit) {
    const int x0 = cellX(box.lowerBound.x), x1 = cellX(box.upperBound.x);
    const int y0 = cellY(box.lowerBound.y), y1 = cellY(box.upperBound.y);
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) visit(static_cast<std::size_t>(y) * columns_ + x);
  };
  for (const Item& item : items_) eachCell(item.box, [&](std::size_t c) { ++cellStart_[c + 1]; });
  for (std::size_t c = 0; c < cells; ++c) cellStart_[c + 1] += cellStart_[c];
  makeRoom(cellItems_, cellStart_[cells]);
  cellItems_.resize(cellStart_[cells]);
  makeRoom(found_, std::max<std::size_t>(cells, items_.size()));
  found_.assign(cellStart_.begin(), cellStart_.end() - 1);  // next free slot per cell
  for (std::uint32_t i = 0; i < items_.size(); ++i)
    eachCell(items_[i].box, [&](std::size_t c) { cellItems_[found_[c]++] = i; });
  found_.clear();
}

namespace {
// Clamped as a float first: a box far outside the grid (or NaN) must not
// overflow the conversion.
int cellOf(float offset, float inverseCell, int count) {
  const float c = offset * inverseCell;  // truncation is floor from 0 up
  return c >= 0.0f ? static_cast<int>(std::min(c, static_cast<float>(count - 1))) : 0;
}
}  // namespace

int FixtureGrid::cellX(float x) const { return cellOf(x - origin_.x, inverseCell_, columns_); }

int FixtureGrid::cellY(float y) const { return cellOf(y - origin_.y, inverseCell_, rows_); }

}  // namespace platform
