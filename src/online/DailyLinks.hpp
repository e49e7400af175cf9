#pragma once

#include <functional>
#include <string>

namespace game {

class Leaderboard;
class ProfileSync;

// What the pages reach of the daily challenge: the board's client and the
// front end's ways to start the day's run and to play a replay. The front
// end owns it and everything it points at for as long as scenes are built.
// The two actions take effect after the frame that asked (a page's click
// handler cannot replace the scene it runs in).
struct DailyLinks {
  Leaderboard* board = nullptr;  // never null in a front end's links
  // The synced profile: the pages' events go to it, the devices page uses
  // it. Never null in a front end's links; inert without a server.
  ProfileSync* sync = nullptr;
  std::function<void()> playToday;
  // Plays a replay file's bytes in the game's replay player.
  std::function<void(std::string replay)> watch;
};

}  // namespace game
