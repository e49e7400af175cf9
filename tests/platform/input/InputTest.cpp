#include <gtest/gtest.h>

#include <vector>

#include "platform/input/Input.hpp"

using platform::Input;
using platform::TouchPhase;
using platform::Vec2;

namespace {

// The phases of touch 0 over the next frames, "-" for a frame without touches.
std::vector<char> phasesOfTouch0(Input& in, int frames) {
  std::vector<char> out;
  for (int i = 0; i < frames; ++i) {
    in.beginFrame();
    if (in.touchCount() == 0) {
      out.push_back('-');
      continue;
    }
    switch (in.touch(0).phase) {
      case TouchPhase::Began:
        out.push_back('B');
        break;
      case TouchPhase::Moved:
        out.push_back('M');
        break;
      case TouchPhase::Stationary:
        out.push_back('S');
        break;
      case TouchPhase::Ended:
        out.push_back('E');
        break;
      case TouchPhase::Canceled:
        out.push_back('C');
        break;
    }
  }
  return out;
}

constexpr Vec2 kA{100.0f, 200.0f};
constexpr Vec2 kB{300.0f, 700.0f};

}  // namespace

// A press and a release that arrive between the same two frames are a whole
// touch: Began in one frame, Ended in the next, for a finger and for the
// mouse alike; slower presses keep their usual phases.
TEST(Input, EveryPressIsBeganThenEndedHoweverShort) {
  struct Case {
    const char* what;
    bool mouse;
    bool sameFrame;
    std::vector<char> want;
  };
  const Case cases[] = {
      {"finger, down and up in one frame", false, true, {'B', 'E', '-'}},
      {"mouse click in one frame", true, true, {'B', 'E', '-'}},
      {"finger, up a frame later", false, false, {'B', 'E', '-'}},
      {"mouse, up a frame later", true, false, {'B', 'E', '-'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Input in;
    auto down = [&] { c.mouse ? in.mouseDown(kA) : in.fingerDown(0, kA); };
    auto up = [&] { c.mouse ? in.mouseUp(kA) : in.fingerUp(0, kA); };
    down();
    std::vector<char> got;
    if (c.sameFrame) {
      up();
      got = phasesOfTouch0(in, 3);
    } else {
      got = phasesOfTouch0(in, 1);
      up();
      const auto rest = phasesOfTouch0(in, 2);
      got.insert(got.end(), rest.begin(), rest.end());
    }
    EXPECT_EQ(got, c.want);
  }
}

// A finger id that lifts and goes down again before the next frame (a fast
// double tap, the backend reusing its small ids) makes two touches: the
// second begins once the first has ended, at its own position.
TEST(Input, AReusedFingerIdBetweenFramesStartsASecondTouch) {
  for (bool mouse : {false, true}) {
    SCOPED_TRACE(mouse ? "mouse" : "finger");
    Input in;
    auto down = [&](Vec2 p) { mouse ? in.mouseDown(p) : in.fingerDown(0, p); };
    auto up = [&](Vec2 p) { mouse ? in.mouseUp(p) : in.fingerUp(0, p); };
    down(kA);
    in.beginFrame();
    up(kA);
    down(kB);
    up(kB);
    std::vector<Vec2> at;
    const std::vector<char> phases = [&] {
      std::vector<char> out;
      for (int i = 0; i < 4; ++i) {
        const auto p = phasesOfTouch0(in, 1);
        out.push_back(p[0]);
        at.push_back(in.touchCount() ? in.touch(0).position : Vec2{-1, -1});
      }
      return out;
    }();
    EXPECT_EQ(phases, (std::vector<char>{'E', 'B', 'E', '-'}));
    EXPECT_EQ(at[1], kB);
  }
}

// On a touch screen the pointer is the last touch and stays there when the
// finger lifts; the mouse takes over only when it moves. A touch that the
// interface claims leaves the pointer where it was, for the whole press.
TEST(Input, ThePointerKeepsTheLastTouchAndIgnoresClaimedTouches) {
  Input in;
  in.fingerDown(0, kA);
  in.fingerUp(0, kA);
  for (int i = 0; i < 3; ++i) {
    in.beginFrame();
    EXPECT_EQ(in.pointerPosition(), kA) << "frame " << i;
  }

  in.fingerDown(0, kB);
  in.beginFrame();
  in.claimTouch(0);
  EXPECT_EQ(in.pointerPosition(), kA) << "claimed in its first frame";
  in.fingerMove(0, {310.0f, 710.0f});
  in.beginFrame();
  EXPECT_EQ(in.pointerPosition(), kA) << "still claimed while it moves";
  in.fingerUp(0, kB);
  in.beginFrame();
  EXPECT_EQ(in.pointerPosition(), kA) << "nor where it lifts";

  in.mouseMove(kB);
  in.beginFrame();
  EXPECT_EQ(in.pointerPosition(), kB) << "the mouse moved";
  in.beginFrame();
  EXPECT_EQ(in.pointerPosition(), kB);
}

// Claiming a touch in the frame it ends leaves the next press of the same id
// (waiting for its own frame) free to point.
TEST(Input, AClaimOnAnEndingTouchDoesNotPassToTheNextPressOfItsId) {
  Input in;
  in.fingerDown(0, kA);
  in.beginFrame();
  in.claimTouch(0);
  in.fingerUp(0, kA);
  in.fingerDown(0, kB);  // a new touch, slot 0 again
  in.beginFrame();
  ASSERT_EQ(in.touch(0).phase, TouchPhase::Ended);
  in.claimTouch(0);
  in.beginFrame();
  ASSERT_EQ(in.touch(0).phase, TouchPhase::Began);
  EXPECT_EQ(in.pointerPosition(), kB);
}
