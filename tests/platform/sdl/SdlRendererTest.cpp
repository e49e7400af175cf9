/*
 * Draws small scenes into an offscreen target and compares single pixels of the result with the
 * colours expected there. The fixture owns an engine with one scene and one camera, and a 200 x
 * 200 target; a test adds sprites, lines, text or widgets to the engine, calls render() and reads
 * the returned image by world point or by raw pixel. Changes made between two render() calls check
 * what is kept from frame to frame, and the target's stats tell how often a glyph had to be
 * rasterised. The last test needs no scene and creates its target directly.
 */
#ifdef SHAPEFALL_HAS_SDL

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Engine.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/LineRenderer.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/render/TextMesh.hpp"
#include "platform/sdl/SdlOffscreen.hpp"
#include "platform/sdl/SdlWindow.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Slider.hpp"
#include "platform/ui/Widget.hpp"

using platform::Color;
using platform::Engine;
using platform::GameObject;
using platform::Sprite;
using platform::sdl::PixelImage;
using platform::sdl::SdlOffscreen;

namespace {

// A portrait canvas such as an application gives its engine.
constexpr platform::Vec2 kCanvas{540.0f, 960.0f};

using Rgba = PixelImage::Rgba;
constexpr Color kBackground = Color::rgb255(10, 10, 40);
// The clear colour as it is read back. The tests compare untouched pixels with it exactly, so the
// two constants must change together.
constexpr Rgba kBackgroundPixel{10, 10, 40, 255};

// A 200 x 200 target with one camera showing 10 x 10 world units: 20 pixels a
// unit, the world origin at pixel (100, 100) counted from the top left.
class OffscreenScene : public ::testing::Test {
 protected:
  // The scene is registered before it is loaded, and loaded before objects are created. The screen
  // size must equal the target's size, or the pixel positions in the tests no longer hold. A
  // failed assertion here keeps the test body from running with a null target.
  void SetUp() override {
    engine.scenes().registerScene(0, [](Engine&) {});
    engine.loadSceneNow(0);
    engine.setCanvasSize(kCanvas);
    engine.setScreenSize({200.0f, 200.0f});
    camera = &addCamera("camera", kBackground, 0.0f);
    std::string error;
    target = SdlOffscreen::create(200, 200, platform::sdl::SdlWindow::Config{}.fontPath, error);
    ASSERT_NE(target, nullptr) << error;
  }

  // The camera stands at z = -10, so of two objects the one with the smaller z is nearer to it.
  platform::Camera& addCamera(const char* name, Color clear, float depth) {
    GameObject& o = engine.createObject(name);
    o.setPosition({0.0f, 0.0f, -10.0f});
    auto& c = o.addComponent<platform::Camera>();
    c.clearColor = clear;
    c.depth = depth;
    return c;
  }

  platform::SpriteRenderer& addSprite(Sprite sprite, Color color, platform::Vec3 at,
                                      int order = 0) {
    // The name is read here, before the sprite is moved into the component below.
    GameObject& o = engine.createObject(sprite.name);
    o.setPosition(at);
    auto& s = o.addComponent<platform::SpriteRenderer>();
    s.sprite = std::move(sprite);
    s.color = color;
    s.sortingOrder = order;
    return s;
  }

  // World point to the pixel under it.
  static Rgba at(const PixelImage& img, float x, float y) {
    // World y grows upwards and pixel rows downwards, hence the minus: (0, 3.8) is pixel (100,
    // 24). Points must stay within 5 units of the origin to fall on the target.
    return img.at(static_cast<int>(100.0f + 20.0f * x), static_cast<int>(100.0f - 20.0f * y));
  }

  // Advances the engine one frame before drawing, so changes made since the last call are in the
  // image. Each call also counts as a frame for the glyph statistics.
  PixelImage render() {
    engine.frame(1.0f / 60.0f);
    target->draw(engine);
    return target->pixels();
  }

  // Members are destroyed in reverse order, so the target goes before the engine it drew. The
  // camera pointer does not own its component.
  Engine engine;
  platform::Camera* camera = nullptr;
  std::unique_ptr<SdlOffscreen> target;
};

// The side is twice the given half, and the corners run counter-clockwise from the bottom left.
Sprite square(const char* name, float half) {
  return Sprite::polygon(name, {{-half, -half}, {half, -half}, {half, half}, {-half, half}});
}

}  // namespace

TEST_F(OffscreenScene, PolygonsFillTheirOutlineOnlyAndAreNotFlippedVertically) {
  // A diamond drawn as two squares (a fan quirk of SDL's software renderer)
  // would fill the corners of its bounding box.
  addSprite(Sprite::regular("diamond", 4, 2.0f, 90.0f), Color{1, 0, 0, 1}, {0.0f, 2.0f, 0.0f});
  addSprite(Sprite::circle("disc", 1.0f), Color{0, 1, 0, 1}, {0.0f, -3.0f, 0.0f});
  const PixelImage img = render();
  EXPECT_EQ(at(img, 0.0f, 2.0f), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(at(img, 0.0f, 3.8f), (Rgba{255, 0, 0, 255}));
  // Each point is 1.7 off the diamond's centre (0, 2) both ways: inside the 2-unit bounding box,
  // but 1.7 + 1.7 = 3.4 is beyond the diamond's edge, where the sum is 2.
  for (auto [x, y] : {std::pair{1.7f, 3.7f}, {-1.7f, 3.7f}, {1.7f, 0.3f}, {-1.7f, 0.3f}})
    EXPECT_EQ(at(img, x, y), kBackgroundPixel) << "bounding-box corner " << x << "," << y;
  EXPECT_EQ(at(img, 0.0f, -3.0f), (Rgba{0, 255, 0, 255})) << "y must grow upwards";
  // This point is 0.8 off the disc's centre both ways, a distance of about 1.13 against a radius
  // of 1.
  EXPECT_EQ(at(img, 0.8f, -2.2f), kBackgroundPixel) << "a disc, not a square";
}

TEST_F(OffscreenScene, BorderDrawsADarkerRimAroundTheFill) {
  Sprite s = square("bordered", 2.0f);
  s.border = 0.25f;  // 5 pixels
  addSprite(s, Color{0.0f, 0.8f, 1.0f, 1.0f}, {0.0f, 0.0f, 0.0f});
  const PixelImage img = render();
  // The rim lies inside the outline, between x = 1.75 and 2, so 1.9 samples it.
  const Rgba fill = at(img, 0.0f, 0.0f), rim = at(img, 1.9f, 0.0f);
  EXPECT_EQ(fill, (Rgba{0, 204, 255, 255}));
  EXPECT_LT(rim.g, fill.g);
  EXPECT_LT(rim.b, fill.b);
  EXPECT_GT(rim.b, kBackgroundPixel.b) << "the rim is drawn, not left out";
}

// The outline and its rim are kept between frames: each change of what they
// are made of (place, points, scale, border, turn) shows in the next frame.
TEST_F(OffscreenScene, AKeptOutlineFollowsEveryChangeOfItsSprite) {
  const Color color{0.0f, 0.8f, 1.0f, 1.0f};
  const Rgba fill{0, 204, 255, 255};
  Sprite s = square("kept", 1.0f);
  s.border = 0.25f;
  // The sprite is passed by value, so the steps must change the component's own copy through r;
  // changing s would have no effect.
  platform::SpriteRenderer& r = addSprite(s, color, {0.0f, 0.0f, 0.0f});
  GameObject& o = r.gameObject();
  struct Step {
    const char* change;
    std::function<void()> apply;
    float x, y;   // a world point whose pixel tells the change
    bool filled;  // in the fill (else the background)
  };
  // The steps build on each other, so their order matters. Moved to x = 2, the square spans 1 to
  // 3; with the larger points 0 to 4, its rim starting at 3.75; at half scale 1 to 3 again.
  // Without a border 3.9 is fill, and turned by 45 degrees the corner reaches 2 + 2.83 = 4.83,
  // past 4.5.
  const std::vector<Step> steps = {
      {"first frame", [] {}, 0.0f, 0.0f, true},
      {"moved",
       [&] {
         o.setPosition({2.0f, 0.0f, 0.0f});
       },
       0.3f, 0.0f, false},
      {"points", [&] { r.sprite.points = square("", 2.0f).points; }, 3.5f, 0.0f, true},
      {"scale",
       [&] {
         o.setLocalScale({0.5f, 1.0f, 1.0f});
       },
       3.5f, 0.0f, false},
      {"scale back",
       [&] {
         o.setLocalScale({1.0f, 1.0f, 1.0f});
       },
       3.5f, 0.0f, true},
      {"border", [&] { r.sprite.border = 0.0f; }, 3.9f, 0.0f, true},
      {"turned", [&] { o.setRotation(45.0f); }, 4.5f, 0.0f, true},
  };
  for (const Step& step : steps) {
    step.apply();
    const PixelImage img = render();
    EXPECT_EQ(at(img, step.x, step.y), step.filled ? fill : kBackgroundPixel) << step.change;
  }
}

TEST_F(OffscreenScene, OverlapsResolveBySortingOrderThenFarZFirstThenSceneOrder) {
  struct Case {
    const char* what;
    int orderA, orderB;
    float zA, zB;
    bool aOnTop;
  };
  // Sprite a is created first in each case, so with equal order and z the later b covers it. In
  // the second case a is nearer, yet b wins by its order.
  const Case cases[] = {
      {"higher sorting order on top", 1, 0, 0.0f, 0.0f, true},
      {"sorting order beats z", 0, 1, -5.0f, 5.0f, false},
      {"same order: nearer (smaller z) on top", 0, 0, -1.0f, 1.0f, true},
      {"same order and z: later in the scene on top", 0, 0, 0.0f, 0.0f, false},
  };
  for (const Case& c : cases) {
    auto& a = addSprite(square("a", 1.0f), Color{1, 0, 0, 1}, {0.0f, 0.0f, c.zA}, c.orderA);
    auto& b = addSprite(square("b", 1.0f), Color{0, 0, 1, 1}, {0.0f, 0.0f, c.zB}, c.orderB);
    const PixelImage img = render();
    EXPECT_EQ(at(img, 0.0f, 0.0f), c.aOnTop ? (Rgba{255, 0, 0, 255}) : (Rgba{0, 0, 255, 255}))
        << c.what;
    // Both squares go before the next case, which draws at the same place.
    engine.destroy(a.gameObject());
    engine.destroy(b.gameObject());
  }
}

TEST_F(OffscreenScene, CamerasDrawInDepthOrderInsideTheirViewportAndOnlyTheirLayers) {
  // A second camera over the right half, drawn after the first.
  platform::Camera& right = addCamera("right", Color{0.2f, 0.2f, 0.2f, 1.0f}, 1.0f);
  // The viewport is given in fractions of the screen: x from 0.5, half as wide, full height, thus
  // pixels 100 to 199.
  right.rect = {0.5f, 0.0f, 0.5f, 1.0f};
  right.cullingMask = 1u << 3;
  auto& onLayer3 = addSprite(square("layer3", 0.5f), Color{1, 1, 0, 1}, {0.0f, 0.0f, 0.0f});
  onLayer3.gameObject().setLayer(3);
  camera->cullingMask = ~(1u << 3);
  addSprite(square("layer0", 0.5f), Color{0, 1, 1, 1}, {-2.0f, 3.0f, 0.0f});

  const PixelImage img = render();
  EXPECT_EQ(img.at(20, 100), kBackgroundPixel) << "left half: the first camera's clear";
  EXPECT_EQ(img.at(60, 40), (Rgba{0, 255, 255, 255})) << "layer 0 through the first camera";
  // The layer 3 square would cover pixels 90 to 110 through the first camera, so column 99 would
  // show it if the mask were ignored.
  EXPECT_EQ(img.at(100 - 1, 100), kBackgroundPixel) << "layer 3 is not in the first mask";
  // The right camera is 100 x 200 pixels, 5 x 10 units: its centre at x = 150.
  EXPECT_EQ(img.at(150, 100), (Rgba{255, 255, 0, 255})) << "layer 3 through the right camera";
  EXPECT_EQ(img.at(190, 20), (Rgba{51, 51, 51, 255})) << "right half: the second camera's clear";
  // The second camera would put the layer 0 square's centre, (-2, 3), at pixel (150 - 40, 100 -
  // 60).
  EXPECT_EQ(img.at(110, 40), (Rgba{51, 51, 51, 255})) << "layer 0 is not in its mask";
}

TEST_F(OffscreenScene, LinesAreDrawnAlongTheirPointsWithGapsWhenDashed) {
  GameObject& o = engine.createObject("line");
  o.setPosition({-4.0f, 2.0f, 0.0f});
  auto& line = o.addComponent<platform::LineRenderer>();
  // Points are relative to the object, so the line runs from x = -4 to 4 at y = 2. Dashes and gaps
  // are one unit each, and the samples below sit in their middles.
  line.points = {{0.0f, 0.0f}, {8.0f, 0.0f}};
  line.width = 0.3f;
  line.startColor = line.endColor = Color{1, 1, 1, 1};
  line.dash = 1.0f;
  const PixelImage img = render();
  EXPECT_EQ(at(img, -3.5f, 2.0f), (Rgba{255, 255, 255, 255})) << "first dash";
  EXPECT_EQ(at(img, -2.5f, 2.0f), kBackgroundPixel) << "first gap";
  EXPECT_EQ(at(img, -1.5f, 2.0f), (Rgba{255, 255, 255, 255})) << "second dash";
  EXPECT_EQ(at(img, -3.5f, 2.5f), kBackgroundPixel) << "no wider than its width";
}

TEST_F(OffscreenScene, WorldTextIsDrawnAtItsObjectAndEachGlyphRasterisedOnce) {
  GameObject& o = engine.createObject("label");
  o.setPosition({0.0f, 2.0f, 0.0f});
  auto& t = o.addComponent<platform::TextMesh>();
  t.text = "88";
  t.height = 1.0f;  // 20-pixel capitals
  t.color = Color{1, 1, 1, 1};

  auto brightNear = [](const PixelImage& img, int cx, int cy) {
    int n = 0;
    for (int y = cy - 12; y <= cy + 12; ++y)
      for (int x = cx - 25; x <= cx + 25; ++x) n += img.at(x, y).r > 200;
    return n;
  };
  PixelImage img = render();
  EXPECT_GT(brightNear(img, 100, 60), 60) << "glyphs around the object";
  // Row 140 is where the text would land if y were flipped.
  EXPECT_EQ(brightNear(img, 100, 140), 0);
  render();
  render();
  auto s = target->stats();
  EXPECT_EQ(s.textMisses, 1) << "one glyph, '8'";
  // Three frames of two glyphs are six lookups: one miss, then five hits.
  EXPECT_EQ(s.textHits, 5);
  t.text = "89";
  render();
  EXPECT_EQ(target->stats().textMisses, 2);
  // A changed number of known digits costs no rasterising.
  t.text = "998";
  render();
  EXPECT_EQ(target->stats().textMisses, 2);
  EXPECT_GT(brightNear(render(), 100, 60), 60);
}

TEST_F(OffscreenScene, AFullGlyphAtlasIsRefilledWithoutLosingTextOfTheFrame) {
  // Far more big glyphs than one atlas holds, drawn before a small label.
  std::string alphabet;
  for (char c = 'A'; c <= 'Z'; ++c) alphabet += c;
  for (char c = 'a'; c <= 'z'; ++c) alphabet += c;
  for (int i = 0; i < 6; ++i) {
    GameObject& big = engine.createObject("big");
    big.setPosition({0.0f, -40.0f, 0.0f});  // off the target: only the atlas sees them
    auto& t = big.addComponent<platform::TextMesh>();
    t.text = alphabet;
    t.height = 7.0f + 1.0f * i;  // 140 to 240 pixel capitals, one size each
    // A lower order than the label's, so the big glyphs take up the atlas first and the label has
    // to find room after them.
    t.sortingOrder = 1;
  }
  GameObject& o = engine.createObject("label");
  o.setPosition({0.0f, 2.0f, 0.0f});
  auto& small = o.addComponent<platform::TextMesh>();
  small.text = "88";
  small.height = 1.0f;
  small.color = Color{1, 1, 1, 1};
  small.sortingOrder = 2;

  // The second frame starts with the atlas as the first one left it.
  for (int frame = 0; frame < 2; ++frame) {
    const PixelImage img = render();
    int bright = 0;
    for (int y = 48; y <= 72; ++y)
      for (int x = 75; x <= 125; ++x) bright += img.at(x, y).r > 200;
    EXPECT_GT(bright, 60) << "frame " << frame;
  }
  // If everything stayed cached, two frames would miss only 6 x 52 + 1 = 313 times.
  EXPECT_GT(target->stats().textMisses, 2 * 6 * 52) << "the atlas was refilled";
}

TEST_F(OffscreenScene, WidgetsAreMappedThroughTheLetterboxedCanvas) {
  // 200 x 200 shows the 540 x 960 canvas at scale 200/960, centred: the
  // canvas spans x 43.75..156.25.
  GameObject& o = engine.createObject("panel");
  auto& w = o.addComponent<platform::Widget>();
  w.center = {270.0f, 720.0f};
  w.size = {540.0f, 96.0f};
  o.addComponent<platform::Image>().color = Color{1, 0, 1, 1};
  GameObject& g = engine.createObject("gauge");
  auto& gw = g.addComponent<platform::Widget>();
  // Canvas y grows upwards: 240 is 720 from the top, or pixel row 150. The width of 480 becomes
  // 100 pixels, columns 50 to 150, and a value of 0.25 fills them up to 75.
  gw.center = {270.0f, 240.0f};
  gw.size = {480.0f, 96.0f};
  auto& slider = g.addComponent<platform::Slider>();
  slider.value = 0.25f;
  slider.fill = Color{0, 1, 0, 1};
  slider.background = Color{0, 0, 1, 1};

  const PixelImage img = render();
  EXPECT_EQ(img.at(100, 50), (Rgba{255, 0, 255, 255})) << "canvas y 720 is a quarter from the top";
  EXPECT_EQ(img.at(30, 50), kBackgroundPixel) << "outside the canvas";
  EXPECT_EQ(img.at(65, 150), (Rgba{0, 255, 0, 255})) << "filled part of the gauge";
  EXPECT_EQ(img.at(120, 150), (Rgba{0, 0, 255, 255})) << "rest of the gauge";
}

// The glyphs are placed by the font's own advances, so a line is drawn as
// wide as the layout measured it at any size: the ink of a long line spans
// the measured width within a pixel or two (the end glyphs' side bearings),
// where the hinted advances of small sizes would add up to many pixels.
TEST_F(OffscreenScene, ALabelIsDrawnAsWideAsTheLayoutMeasuredIt) {
  GameObject& o = engine.createObject("label");
  auto& w = o.addComponent<platform::Widget>();
  w.center = {270.0f, 480.0f};
  w.size = {540.0f, 60.0f};
  auto& label = o.addComponent<platform::Label>();
  label.text = "Imminent milling, minimum illumination";
  label.color = Color{1, 1, 1, 1};
  for (float size : {20.0f, 23.0f, 26.0f, 29.0f}) {
    SCOPED_TRACE(size);
    label.size = size;
    const PixelImage img = render();
    // Starting values that cross, so an image without bright pixels fails the assertion after the
    // loop.
    int left = img.width, right = -1;
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x)
        if (img.at(x, y).r > 128) left = std::min(left, x), right = std::max(right, x);
    ASSERT_GE(right, left);
    const float scale = engine.canvas().scale();  // 200 / 960
    // The layout measures in canvas units, the ink is counted in pixels; the canvas scale converts
    // between them.
    const float measured = label.layout(w.size).width() * scale;
    EXPECT_NEAR(static_cast<float>(right - left + 1), measured, 2.5f);
  }
}

TEST(SdlOffscreen, AFontThatCannotBeLoadedIsAnErrorNamingThePath) {
  std::string error;
  auto target = SdlOffscreen::create(16, 16, "/nonexistent/NoSuchFont.ttf", error);
  EXPECT_EQ(target, nullptr);
  EXPECT_NE(error.find("/nonexistent/NoSuchFont.ttf"), std::string::npos) << error;
}

#endif  // SHAPEFALL_HAS_SDL
