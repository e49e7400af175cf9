/*
 * Checks how ForceCameraRatio fits camera viewports to a target width-to-height ratio, and how it
 * handles its camera list and the camera that paints the bars. The tests build a bare Engine, add
 * cameras and the component, set its fields, and then mostly let a frame run before reading the
 * results back from the camera rects. Rects are fractions of the window with y counted from the
 * bottom, so a default ViewRect covers it all. Fields are set before the first frame because the
 * component's start already acts on them.
 */
#include <gtest/gtest.h>

#include "display/ForceCameraRatio.hpp"
#include "display/ReferenceCanvas.hpp"
#include "platform/core/Engine.hpp"
#include "support/LogCapture.hpp"

using game::CameraRatio;
using game::ForceCameraRatio;
using platform::Camera;
using platform::Engine;
using platform::GameObject;
using platform::Vec2;
using platform::ViewRect;

namespace {

// Compares with a tolerance, since the rects come out of float divisions; the label tells which
// camera or step failed.
void expectRect(const ViewRect& got, const ViewRect& want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, 1e-6f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-6f) << what;
  EXPECT_NEAR(got.width, want.width, 1e-6f) << what;
  EXPECT_NEAR(got.height, want.height, 1e-6f) << what;
}

// The engine owns the object and its camera, so the returned reference must not be used after that
// engine or object is gone.
Camera& addCamera(Engine& e, const char* name, ViewRect rect = {}, float depth = 0.0f) {
  auto& c = e.createObject(name).addComponent<Camera>();
  c.rect = rect;
  c.depth = depth;
  return c;
}

}  // namespace

// One side of the viewport keeps its full extent and the other shrinks. For 16:9 in a 1080 x 1920
// window the height is 1080 * 9 / 16 = 607.5 pixels, or 607.5 / 1920 = 81/256 of the window. The
// 175/256 left over is split by the anchor: 175/512 below when centred, all of it below for Top,
// none for BottomRight.
TEST(ForceCameraRatio, ViewportIsTheLargestRectangleOfTheTargetShapePlacedByTheAnchor) {
  struct Case {
    Vec2 screen;
    Vec2 ratio;
    CameraRatio::CameraAnchor anchor;
    ViewRect origin;
    ViewRect want;
  };
  const ViewRect full{};
  const Case cases[] = {
      {{1920, 1080}, {16, 9}, CameraRatio::Center, full, {0, 0, 1, 1}},
      {{1080, 1920}, {16, 9}, CameraRatio::Center, full, {0, 175.0f / 512, 1, 81.0f / 256}},
      {{1080, 1080}, {16, 9}, CameraRatio::Center, full, {0, 7.0f / 32, 1, 9.0f / 16}},
      {{2400, 1080}, {16, 9}, CameraRatio::Left, full, {0, 0, 0.8f, 1}},
      {{2400, 1080}, {16, 9}, CameraRatio::Right, full, {0.2f, 0, 0.8f, 1}},
      {{2400, 1080}, {16, 9}, CameraRatio::Center, full, {0.1f, 0, 0.8f, 1}},
      {{1080, 1920}, {16, 9}, CameraRatio::Top, full, {0, 1 - 81.0f / 256, 1, 81.0f / 256}},
      {{1080, 1920}, {16, 9}, CameraRatio::BottomRight, full, {0, 0, 1, 81.0f / 256}},
      // The game's 9:16 field: untouched at its own shape, bars on a wide window.
      {{540, 960}, {9, 16}, CameraRatio::Center, full, {0, 0, 1, 1}},
      {{1920, 1080}, {9, 16}, CameraRatio::Center, full, {0.5f - 81.0f / 512, 0, 81.0f / 256, 1}},
      // Computed inside the viewport the camera had: the right half of a
      // square window.
      {{1000, 1000}, {1, 1}, CameraRatio::Bottom, {0.5f, 0, 0.5f, 1}, {0.5f, 0, 0.5f, 0.5f}},
  };
  for (const Case& c : cases) {
    Engine e;
    e.setScreenSize(c.screen);
    Camera& cam = addCamera(e, "cam", c.origin);
    auto& f = e.createObject("ratio").addComponent<ForceCameraRatio>();
    f.ratio = c.ratio;
    f.findCamerasAutomatically = false;
    // The vector given here is the centre in each case, yet the wanted rects follow the enum set
    // next. With Left at 2400 x 1080, x must be 0, where the centre vector would give 0.1.
    f.cameras.emplace_back(cam, Vec2{0.5f, 0.5f});
    f.cameras.back().anchor = c.anchor;
    e.frame(0.02f);
    expectRect(cam.rect, c.want,
               std::to_string(c.screen.x) + "x" + std::to_string(c.screen.y) + " anchor " +
                   std::to_string(c.anchor));
    // Recomputed from the recorded viewport each frame, never from the last result.
    e.frame(0.02f);
    expectRect(cam.rect, c.want, "second frame");
  }
}

// The ratio is left at its default, which the expected rects show to be 16:9: a square window
// gives a height of 9/16 with 7/32 above and below.
TEST(ForceCameraRatio, BarsCameraFillsTheWindowAndTheRatioFollowsTheWindow) {
  Engine e;
  e.setScreenSize({1080, 1080});
  Camera& main = addCamera(e, "Main Camera");
  Camera& side = addCamera(e, "Side Camera", {0, 0, 1, 1}, 2.0f);
  auto& f = e.createObject("ratio").addComponent<ForceCameraRatio>();
  f.letterBoxCameraColor = {0.1f, 0.2f, 0.3f, 1.0f};
  e.frame(0.02f);

  // Read only after a frame, because the component creates this camera itself.
  Camera* bars = f.letterBoxCamera.get();
  ASSERT_NE(bars, nullptr);
  EXPECT_EQ(bars->gameObject().name(), "Letter Box Camera");
  EXPECT_EQ(bars->depth, -100.0f);
  // An empty mask draws no objects, so this camera only clears the window to the bar colour, and
  // its low depth puts it behind the scene cameras.
  EXPECT_EQ(bars->cullingMask, 0u);
  EXPECT_TRUE(bars->clearsColor);
  EXPECT_EQ(bars->rect, ViewRect{});
  EXPECT_EQ(bars->clearColor, f.letterBoxCameraColor);
  ASSERT_EQ(f.GetCameras().size(), 2u) << "both scene cameras, not the bars camera";
  expectRect(main.rect, {0, 7.0f / 32, 1, 9.0f / 16}, "main");
  expectRect(side.rect, {0, 7.0f / 32, 1, 9.0f / 16}, "side");

  e.setScreenSize({1920, 1080});
  f.letterBoxCameraColor = {1, 0, 0, 1};
  e.frame(0.02f);
  expectRect(main.rect, {0, 0, 1, 1}, "after resize");
  EXPECT_EQ(bars->clearColor, f.letterBoxCameraColor);

  // With listening off the old rect must stay; a recalculation at 1080 x 1920 would have cut the
  // height to 81/256.
  f.listenForWindowChanges = false;
  e.setScreenSize({1080, 1920});
  e.frame(0.02f);
  expectRect(main.rect, {0, 0, 1, 1}, "not listening");

  f.FindAllCamerasInScene();
  EXPECT_EQ(f.GetCameras().size(), 2u) << "the bars camera is never taken in";
}

// The doomed camera comes first in the list, so removing its entry also moves the surviving one.
TEST(ForceCameraRatio, HandListStartDropsDeadCamerasAndAnEmptyListChangesNothing) {
  Engine e;
  e.setScreenSize({1080, 1080});
  Camera& kept = addCamera(e, "kept");
  Camera& doomed = addCamera(e, "doomed");
  Camera& unmanaged = addCamera(e, "unmanaged");
  std::vector<CameraRatio> list;
  list.emplace_back(doomed, Vec2{0.5f, 0.5f});
  list.emplace_back(kept, Vec2{0.5f, 0.5f});
  list.emplace_back();  // an empty entry
  e.destroy(doomed.gameObject());
  // Lets the engine carry out the destruction, so the component starts with an entry whose camera
  // is already gone.
  e.frame(0.02f);
  auto& f = e.createObject("ratio").addComponent<ForceCameraRatio>();
  f.findCamerasAutomatically = false;
  f.cameras = list;
  e.frame(0.02f);
  ASSERT_EQ(f.cameras.size(), 1u);
  EXPECT_EQ(f.cameras[0].camera.get(), &kept);
  expectRect(kept.rect, {0, 7.0f / 32, 1, 9.0f / 16}, "kept");
  EXPECT_EQ(unmanaged.rect, ViewRect{});

  Engine e2;
  e2.setScreenSize({1080, 1080});
  Camera& alone = addCamera(e2, "alone");
  auto& g = e2.createObject("ratio").addComponent<ForceCameraRatio>();
  g.findCamerasAutomatically = false;
  e2.frame(0.02f);
  EXPECT_TRUE(g.GetCameras().empty());
  EXPECT_EQ(alone.rect, ViewRect{});
}

// Only an equal depth counts as a conflict: -99 stays silent. Five frames run so that a report
// repeated per frame would show up as extra errors.
TEST(ForceCameraRatio, CameraAtTheBarsDepthIsReportedOnceAndOnlyWithTheBarsCamera) {
  for (const bool bars : {true, false}) {
    testing_support::LogCapture log;
    Engine e;
    addCamera(e, "Deep Camera", {}, -100.0f);
    addCamera(e, "Shallow Camera", {}, -99.0f);
    auto& f = e.createObject("ratio").addComponent<ForceCameraRatio>();
    f.createCameraForLetterBoxRendering = bars;
    for (int i = 0; i < 5; ++i) e.frame(0.02f);
    const std::vector<std::string> want =
        bars ? std::vector<std::string>{"Deep Camera has a depth of -100 and may conflict with "
                                        "the Letter Box Camera in Forced Camera Ratio!"}
             : std::vector<std::string>{};
    EXPECT_EQ(log.errors, want);
    EXPECT_EQ(static_cast<bool>(f.letterBoxCamera), bars);
  }
}

TEST(ForceCameraRatio, AnchorsOutsideTheTableAndUnmanagedCamerasChangeNothing) {
  Engine e;
  e.setScreenSize(game::ReferenceCanvas::kSize);
  Camera& cam = addCamera(e, "cam");
  Camera& other = addCamera(e, "other");
  // The constructor stores the vector but leaves the enum at Center, so the two can disagree until
  // the vector is derived from the enum.
  CameraRatio entry(cam, {0.25f, 0.75f});
  EXPECT_EQ(entry.anchor, CameraRatio::Center);
  entry.SetAnchorBasedOnEnum(static_cast<CameraRatio::CameraAnchor>(9));
  EXPECT_EQ(entry.vectorAnchor, (Vec2{0.25f, 0.75f}));
  entry.SetAnchorBasedOnEnum(static_cast<CameraRatio::CameraAnchor>(-1));
  EXPECT_EQ(entry.vectorAnchor, (Vec2{0.25f, 0.75f}));
  entry.SetAnchorBasedOnEnum(CameraRatio::TopRight);
  EXPECT_EQ(entry.vectorAnchor, (Vec2{1.0f, 1.0f}));
  EXPECT_EQ(entry.anchor, CameraRatio::Center) << "the enum itself is not changed";

  auto& f = e.createObject("ratio").addComponent<ForceCameraRatio>();
  f.findCamerasAutomatically = false;
  f.createCameraForLetterBoxRendering = false;
  // The list holds a copy, so later checks read f.cameras[0] rather than entry.
  f.cameras.push_back(entry);
  f.SetCameraAnchor(other, {0.0f, 0.0f});
  EXPECT_EQ(f.cameras[0].vectorAnchor, (Vec2{1.0f, 1.0f}));
  f.SetCameraAnchor(cam, {0.0f, 0.0f});
  EXPECT_EQ(f.cameras[0].vectorAnchor, (Vec2{0.0f, 0.0f}));
  // Called directly, without a frame. The enum is still Center, so the vector (0, 0) just set is
  // replaced by (0.5, 0.5): an anchor set through SetCameraAnchor lasts only until the next
  // recalculation.
  f.CalculateAndSetAllCameraRatios();
  EXPECT_EQ(f.cameras[0].vectorAnchor, (Vec2{0.5f, 0.5f})) << "taken from anchor again";
}
