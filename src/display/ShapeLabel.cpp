#include "display/ShapeLabel.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/render/TextMesh.hpp"

namespace game {

namespace {

float linear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }

float luminance(platform::Color c) {
  return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b);
}

}  // namespace

float ShapeLabel::contrastRatio(platform::Color a, platform::Color b) {
  const float la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

platform::Color ShapeLabel::labelFor(platform::Color fill) {
  return contrastRatio(kDark, fill) >= contrastRatio(kLight, fill) ? kDark : kLight;
}

ShapeLabel::Fit ShapeLabel::fit(std::size_t characters) const {
  const float k = kGlyphAspect * static_cast<float>(std::max<std::size_t>(1, characters));
  float h = maxHeight;
  platform::Vec2 centre = at;
  switch (area) {
    case Area::Box:
      h = std::min({h, 2.0f * half.y, 2.0f * half.x / k});
      break;
    case Area::Circle:  // the label's corners on the circle
      h = std::min(h, 2.0f * half.x / std::sqrt(1.0f + k * k));
      break;
    case Area::Diamond:  // w/2 + h/2 <= d
      h = std::min(h, 2.0f * half.x / (1.0f + k));
      break;
    case Area::Corner:  // w + h <= leg, the box in the right angle
      h = std::min(h, half.x / (1.0f + k));
      centre = {at.x + legs.x * k * h * 0.5f, at.y + legs.y * h * 0.5f};
      break;
  }
  return {h, k * h, centre};
}

void ShapeLabel::start() {
  fill_ = gameObject().getComponent<platform::SpriteRenderer>();
  if (platform::GameObject* child = gameObject().find("ShapeText"))
    text_ = child->getComponent<platform::TextMesh>();
  // The spawner colours the shape before its first frame.
  if (text_ && fill_) text_->color = labelFor(fill_->color);
  place();
}

void ShapeLabel::update() {
  if (text_ && text_->text.size() != fittedLength_) place();
}

void ShapeLabel::place() {
  if (!text_) return;
  fittedLength_ = text_->text.size();
  const Fit f = fit(fittedLength_);
  text_->height = f.height;
  // The real glyphs may run wider than the estimate: the renderer shrinks
  // the text to this width.
  text_->maxWidth = f.width * 1.05f;
  platform::GameObject& label = text_->gameObject();
  label.setLocalPosition({f.centre.x, f.centre.y, label.localPosition().z});
}

}  // namespace game
