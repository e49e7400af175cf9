#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/TemplateStore.hpp"

using platform::Engine;
using platform::GameObject;

// Asserts are live in the tests, also in an optimised build: each row is a
// programmer error that must stop at its assert, naming what went wrong.
TEST(ProgrammerErrorDeathTest, StopsAtItsAssertWithItsMessage) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* message;
    std::function<void()> misuse;
  };
  const Case cases[] = {
      {"key already taken",
       [] {
         platform::TemplateStore store;
         store.add(std::make_unique<GameObject>("ball"));
         store.add(std::make_unique<GameObject>("ball"));
       }},
      {"not in this engine's scene",
       [] {
         Engine a, b;
         b.destroy(a.createObject("stranger"));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_DEATH(c.misuse(), c.message);
  }
}
