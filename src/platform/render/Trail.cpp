#include "platform/render/Trail.hpp"

#include <algorithm>

#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/render/LineRenderer.hpp"

namespace platform {

void Trail::reserveAhead() {
  fitRing();
  if (auto* line = gameObject().getComponent<LineRenderer>()) line->points.reserve(ring_.size());
}

void Trail::start() {
  count_ = head_ = 0;
  fitRing();
  line_ = gameObject().getComponent<LineRenderer>();
  if (line_) {
    line_->worldSpace = true;
    line_->points.clear();
    line_->points.reserve(ring_.size());
  }
}

Component* Trail::renewFrom(const Component& original) {
  const auto& o = static_cast<const Trail&>(original);
  seconds = o.seconds;
  maxPoints = o.maxPoints;
  line_ = nullptr;
  head_ = count_ = 0;
  return this;
}

// One slot more than kept: the newest goes in before the oldest goes out.
void Trail::fitRing() {
  const std::size_t wanted = static_cast<std::size_t>(std::max(maxPoints, 2)) + 1;
  if (ring_.size() == wanted) return;
  ring_.assign(wanted, Sample{});
  count_ = head_ = 0;
}

void Trail::pushNewest(Sample s) {
  head_ = (head_ + ring_.size() - 1) % ring_.size();
  ring_[head_] = s;
  count_ = std::min(count_ + 1, ring_.size());
}

void Trail::update() {
  if (!line_) return;
  fitRing();  // maxPoints may have been changed since the start
  const float now = engine().time().time();
  // Drawn with its object, between the object's last two physics poses.
  const Vec2 at = gameObject().drawPosition(engine().time().stepAlpha()).xy();
  // A frozen clock (pause) keeps the trail as it is.
  if (count_ == 0 || sample(0).time < now)
    pushNewest({at, now});
  else
    sample(0).at = at;
  while (count_ > 2 &&
         (static_cast<int>(count_) > maxPoints || now - sample(count_ - 1).time > seconds))
    --count_;
  line_->points.clear();
  for (std::size_t i = 0; i < count_; ++i) line_->points.push_back(sample(i).at);
}

}  // namespace platform
