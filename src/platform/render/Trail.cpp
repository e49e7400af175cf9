#include "platform/render/Trail.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/render/LineRenderer.hpp"

namespace platform {

void Trail::start() {
  samples_.clear();
  if (auto* line = gameObject().getComponent<LineRenderer>()) {
    line->worldSpace = true;
    line->points.clear();
  }
}

void Trail::update() {
  auto* line = gameObject().getComponent<LineRenderer>();
  if (!line) return;
  const float now = engine().time().time();
  // Drawn with its object, between the object's last two physics poses.
  const Vec2 at = gameObject().drawPosition(engine().time().stepAlpha()).xy();
  // A frozen clock (pause) keeps the trail as it is.
  if (samples_.empty() || samples_.front().time < now)
    samples_.push_front({at, now});
  else
    samples_.front().at = at;
  while (samples_.size() > 2 &&
         (static_cast<int>(samples_.size()) > maxPoints || now - samples_.back().time > seconds))
    samples_.pop_back();
  line->points.clear();
  for (const Sample& s : samples_) line->points.push_back(s.at);
}

}  // namespace platform
