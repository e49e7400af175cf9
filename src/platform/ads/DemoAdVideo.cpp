#include "platform/ads/DemoAdVideo.hpp"

#include <cmath>
#include <string>

#include "platform/core/Engine.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/CanvasScaler.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Widget.hpp"

namespace platform {
namespace {

// Reference-canvas layout of the overlay (540 x 960, origin bottom left).
constexpr Vec2 kPictureCentre{270.0f, 560.0f};
constexpr Vec2 kPictureSize{460.0f, 300.0f};
constexpr float kBarLeft = 40.0f, kBarWidth = 460.0f, kBarY = 380.0f, kBarHeight = 10.0f;

Widget& widget(GameObject& o, Vec2 centre, Vec2 size, int order) {
  auto& w = o.addComponent<Widget>();
  w.center = centre;
  w.size = size;
  w.order = order;
  return w;
}

Label& label(Engine& e, GameObject& parent, const char* name, const char* text, Vec2 centre,
             float size) {
  GameObject& o = e.createObject(name, &parent);
  widget(o, centre, {500.0f, 60.0f}, DemoAdVideo::kOrder + 2);
  auto& l = o.addComponent<Label>();
  l.text = text;
  l.size = size;
  l.minSize = DemoAdVideo::kSmallestCaption;
  return l;
}

}  // namespace

GameObject& DemoAdVideo::open(Engine& e, float seconds, std::function<void(bool)> onEnd) {
  GameObject& root = e.createObject("Demo Ad Video");
  // Far larger than the canvas, so the letterbox bars are covered too; it
  // takes part in pointer routing so that no tap reaches the game below.
  const Vec2 ref = e.canvasSize();
  // Centred on the canvas and twenty times its size: a 540 x 960 canvas gets a 10800 x 19200
  // backdrop.
  widget(root, {ref.x * 0.5f, ref.y * 0.5f}, {ref.x * 20.0f, ref.y * 20.0f}, kOrder).interactable =
      true;
  root.addComponent<Image>().color = Color{0.03f, 0.03f, 0.05f, 1.0f};
  auto& video = root.addComponent<DemoAdVideo>();
  video.duration = seconds;
  video.onEnd = std::move(onEnd);

  GameObject& picture = e.createObject("picture", &root);
  widget(picture, kPictureCentre, kPictureSize, kOrder + 1);
  auto& image = picture.addComponent<Image>();
  image.cornerRadius = 12.0f;
  video.picture_ = &image;

  label(e, root, "title", "Demo video", {270.0f, 760.0f}, 30.0f);
  video.countdown_ = &label(e, root, "countdown", "", {270.0f, 330.0f}, 24.0f);

  GameObject& bar = e.createObject("progress", &root);
  // Starts with no width; refresh() sets both width and centre as time passes.
  video.progress_ = &widget(bar, {kBarLeft, kBarY}, {0.0f, kBarHeight}, kOrder + 1);
  bar.addComponent<Image>().color = Color{1.0f, 1.0f, 1.0f, 0.9f};

  GameObject& close = e.createObject("close", &root);
  widget(close, {470.0f, 905.0f}, {110.0f, 56.0f}, kOrder + 3).interactable = true;
  auto& closeImage = close.addComponent<Image>();
  closeImage.color = Color{0.3f, 0.3f, 0.35f, 1.0f};
  closeImage.cornerRadius = 10.0f;
  auto& closeLabel = close.addComponent<Label>();
  closeLabel.text = "Close";
  closeLabel.size = 22.0f;
  closeLabel.minSize = kSmallestCaption;
  // The button holds a handle, not a pointer, and checks it on each click, so a click after the
  // component is gone does nothing.
  const Handle<DemoAdVideo> self = root.handleOf(&video);
  close.addComponent<Button>().onClick = [self] {
    if (DemoAdVideo* v = self.get()) v->close();
  };

  // Fills in the countdown, colour and bar at once, so the overlay does not wait for its first
  // update() to show them.
  video.refresh();
  return root;
}

void DemoAdVideo::update() {
  if (ended_) return;
  elapsed_ += engine().time().unscaledDeltaTime();
  // Ending here skips refresh(), so the countdown never gets to show 0 for a positive duration.
  if (elapsed_ >= duration) {
    end(true);
    return;
  }
  refresh();
}

void DemoAdVideo::refresh() {
  // The share played, 0 to 1; a duration of 0 counts as fully played, which avoids dividing by
  // zero.
  const float k = duration > 0.0f ? elapsed_ / duration : 1.0f;
  if (picture_) {
    // A slow drift through the hues stands in for the moving picture.
    const float a = elapsed_ * 1.3f;
    // The three phases lie about a third of a turn apart, and each channel stays between 0.1 and
    // 0.9.
    picture_->color = Color{0.5f + 0.4f * std::sin(a), 0.5f + 0.4f * std::sin(a + 2.1f),
                            0.5f + 0.4f * std::sin(a + 4.2f), 1.0f};
  }
  if (progress_) {
    progress_->size.x = kBarWidth * k;
    // A widget is placed by its centre, so the centre moves by half the width to keep the left
    // edge still: at 2 of 5 seconds the width is 184 and the centre 132.
    progress_->center.x = kBarLeft + progress_->size.x * 0.5f;
  }
  // Rounded up, so 4.2 of 5 seconds still shows 1. The text is rebuilt only when the number
  // changes; shownSeconds_ starts at -1 so that the first call writes it.
  const int seconds = static_cast<int>(std::ceil(duration - elapsed_));
  if (countdown_ && seconds != shownSeconds_) {
    shownSeconds_ = seconds;
    countdown_->text = "Reward in " + std::to_string(seconds) + " s";
  }
}

void DemoAdVideo::end(bool watched) {
  if (ended_) return;
  ended_ = true;
  // The callback is moved into a local before the object is destroyed, so calling it last does not
  // depend on this component's members.
  auto done = std::move(onEnd);
  onEnd = nullptr;
  engine().destroy(gameObject());
  if (done) done(watched);
}

}  // namespace platform
