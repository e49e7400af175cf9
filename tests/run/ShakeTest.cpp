/*
 * Drives a camera animation through the Shake component on a separate object, linked by camAnim,
 * and follows the camera's position frame by frame. The clip must stay idle until its own trigger
 * arrives, and the camera must return to exactly where it stood.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.hpp"
#include "platform/render/Animator.hpp"
#include "run/Shake.hpp"

using platform::Animator;
using platform::Vec3;

TEST(Shake, CamShakeJoltsTheCameraAndPutsItBackExactly) {
  platform::Engine e;
  platform::GameObject& cam = e.createObject("Main Camera");
  const Vec3 rest{0.0f, 0.4f, -10.0f};
  cam.setPosition(rest);
  auto& anim = cam.addComponent<Animator>();
  anim.clip = Animator::Clip::Shake;
  anim.trigger = "shake";
  anim.duration = 0.3f;
  anim.amplitude = 0.2f;
  auto& shake = e.createObject("shaker").addComponent<game::Shake>();
  shake.camShake();  // before any frame: harmless
  shake.camAnim = &anim;
  for (int i = 0; i < 10; ++i) e.frame(0.02f);
  EXPECT_EQ(cam.position(), rest) << "waits for its trigger";

  anim.setTrigger("other");
  e.frame(0.02f);
  EXPECT_FALSE(anim.playing());

  shake.camShake();
  float farthest = 0.0f;
  // 14 frames of 0.02 s make 0.28 s, just inside the 0.3 s clip, so each sample is taken
  // mid-shake.
  for (int i = 0; i < 14; ++i) {
    e.frame(0.02f);
    const Vec3 d = cam.position() - rest;
    EXPECT_EQ(d.z, 0.0f);
    farthest = std::max({farthest, std::fabs(d.x), std::fabs(d.y)});
    EXPECT_LE(std::fabs(d.x), 0.2f);
    EXPECT_LE(std::fabs(d.y), 0.2f);
  }
  EXPECT_GT(farthest, 0.05f);
  e.frame(0.1f);  // past the end
  EXPECT_EQ(cam.position(), rest);
  EXPECT_FALSE(anim.playing());

  // Switched off in the middle of a shake: back at rest at once.
  shake.camShake();
  e.frame(0.05f);
  anim.setEnabled(false);
  // No frame runs in between, so disabling must itself restore the position.
  EXPECT_EQ(cam.position(), rest);
}
