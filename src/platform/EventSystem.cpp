/*
 * Neither function here changes state, and pointerOverWidget() answers false for every finger.
 */
#include "platform/EventSystem.hpp"

#include "platform/Engine.hpp"

namespace platform {

void EventSystem::process() { (void)engine_; }

bool EventSystem::pointerOverWidget(int) const { return false; }

}  // namespace platform
